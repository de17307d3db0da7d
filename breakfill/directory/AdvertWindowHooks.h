#pragma once

// Connects the advert windows to the contact windows, the contact chooser and the advert's
// schedule history and the cart editor, and the contact windows back to the advert windows. The program does it
// once at start-up.
namespace AdvertWindowHooks {

void Install();

} // namespace AdvertWindowHooks
