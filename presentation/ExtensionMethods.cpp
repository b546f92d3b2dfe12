/*
 * Forwards calls made on engine components to the Vesk components beside them. The sprite calls
 * need an enabled CustomSprite already on the object, while ZoomIn adds a CameraZoom where there
 * is no usable one. Both zoom calls switch the canvases first, so ZoomOut does this even when it
 * then only warns.
 */
#include "presentation/ExtensionMethods.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "presentation/CameraZoom.h"
#include "presentation/CustomSprite.h"

namespace Vesk {

namespace {

constexpr const char* kNoCustomSprite = "No Custom Sprite Component Found..";

// Gives null for a disabled component as well as an absent one, so both cases end in the same
// error line.
CustomSprite* EnabledCustomSprite(const engine::SpriteRenderer& renderer) {
  CustomSprite* sprite = renderer.GetComponent<CustomSprite>();
  return sprite && sprite->enabled() ? sprite : nullptr;
}

void CanvasesToWorldSpace() {
  for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>(true))
    canvas->renderMode = engine::RenderMode::WorldSpace;
}

}  // namespace

void ExtensionMethods::MakePixelPerfect(engine::SpriteRenderer& renderer) {
  if (CustomSprite* sprite = EnabledCustomSprite(renderer)) {
    sprite->PixelPerfect();
  } else {
    engine::Log::Error(kNoCustomSprite);
  }
}

void ExtensionMethods::MakeCustomPixel(engine::SpriteRenderer& renderer, float width, float height) {
  if (CustomSprite* sprite = EnabledCustomSprite(renderer)) {
    // Stored before the call because CustomPixel takes no arguments and reads its size from this
    // field.
    sprite->customPixelVector = {width, height};
    sprite->CustomPixel();
  } else {
    engine::Log::Error(kNoCustomSprite);
  }
}

void ExtensionMethods::ZoomIn(engine::Camera& camera, engine::Vector3 position, float value) {
  CanvasesToWorldSpace();
  CameraZoom* zoom = camera.GetComponent<CameraZoom>();
  // One that arrived home this frame is on its way out: a fresh one starts from here.
  if (!zoom || zoom->IsDestroyPending()) zoom = &camera.gameObject().AddComponent<CameraZoom>();
  // The target's own z is dropped for kDepth. Target and size must be set before ZoomIn, which
  // takes neither.
  zoom->toPosition = {position.x, position.y, CameraZoom::kDepth};
  zoom->value = value;
  zoom->ZoomIn();
}

void ExtensionMethods::ZoomOut(engine::Camera& camera) {
  CanvasesToWorldSpace();
  CameraZoom* zoom = camera.GetComponent<CameraZoom>();
  if (!zoom || zoom->IsDestroyPending()) {
    engine::Log::Warning("ZoomOut: camera '" + camera.gameObject().name + "' was never zoomed in; it stays where it is");
    return;
  }
  zoom->ZoomOut();
}

}  // namespace Vesk
