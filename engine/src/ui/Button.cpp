#include "engine/ui/Button.h"

#include "core/GuardedCall.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Button::OnPointerUp(Vector2 /*position*/, bool over) {
  if (!over || !IsInteractable()) return;
  if (UiSystem* ui = UiSystem::Find()) ui->NoteClick();
  // The listeners may hide or destroy this button: the list runs from a snapshot, and
  // nothing here touches the button afterwards.
  const UiEvent<>& listeners = onClick;
  listeners.InvokeEach(detail::ListenerErrors("a click listener", *this));
}

}  // namespace engine
