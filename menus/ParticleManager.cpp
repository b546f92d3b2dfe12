/*
 * Shows an effect and starts a coroutine that ends it after the given time. A copy gets destroyed,
 * while the prepared object is only deactivated so that it can be shown again.
 */
#include "menus/ParticleManager.h"

#include "engine/math/Quaternion.h"

void ParticleManager::ShowParticle(const engine::Ref<engine::GameObject>& current_particle, float lifetime,
                                   engine::Vector3 position, bool Instance) {
  engine::GameObject& effect = *current_particle;
  if (Instance) {
    engine::GameObject& copy = engine::Object::Instantiate(effect, position, engine::Quaternion::Identity());
    copy.SetActive(true);
    // Each copy has its own timer, so overlapping effects from one template end independently.
    StartCoroutine(ParticleDestroyer(copy, lifetime));
  } else {
    effect.transform().SetPosition(position);
    effect.SetActive(true);
    StartCoroutine(ParticleLifeTime(current_particle, lifetime));
  }
}

// The reference is taken by value because the coroutine outlives the call that started it.
engine::Coroutine ParticleManager::ParticleLifeTime(engine::Ref<engine::GameObject> current, float timer) {
  co_await engine::WaitForSeconds(timer);
  // Something else may have destroyed the effect meanwhile.
  if (current) current->SetActive(false);
}

engine::Coroutine ParticleManager::ParticleDestroyer(engine::Ref<engine::GameObject> newParticle, float timer) {
  co_await engine::WaitForSeconds(timer);
  if (newParticle) engine::Object::Destroy(*newParticle);
}
