#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Transform.h"

namespace engine::detail {

struct BodyProxy;
struct ColliderProxy;

/// Sits on a transform that colliders or a body of the world use, and queues it when code
/// moves it, so that each step visits only what moved instead of every collider.
struct TransformWatch final : TransformObserver {
  TransformWatch(Transform& watched, std::vector<TransformWatch*>& movedQueue)
      : transform(&watched), moved(&movedQueue) {
    watched.observer = this;
  }
  TransformWatch(const TransformWatch&) = delete;
  TransformWatch& operator=(const TransformWatch&) = delete;
  ~TransformWatch() {
    if (transform->observer == this) transform->observer = nullptr;
  }

  void TransformChanged() override {
    if (queued) return;
    queued = true;
    moved->push_back(this);
  }

  Transform* transform;
  std::vector<TransformWatch*>* moved;
  std::vector<ColliderProxy*> colliders;  // registered on this transform
  BodyProxy* body = nullptr;
  std::size_t index = 0;  // in the world's watch list
  bool queued = false;
};

}  // namespace engine::detail
