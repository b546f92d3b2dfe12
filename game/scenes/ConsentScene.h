#pragma once

namespace Vesk {

/// The first scene of the build: the backdrop and, on the very first launch, the terms and
/// consent panel (yes, no, privacy policy). Moves on to the menu as the consent screen decides.
void BuildConsentScene();

}  // namespace Vesk
