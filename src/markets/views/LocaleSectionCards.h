#pragma once

#include "editor/views/LocaleCardFactory.h"

namespace localecards {

// The locale card (LocaleSection) wired to the controller, with the sheets its buttons open: the listing draft,
// the keyword optimizer and the locale's removal.
LocaleCardFactory sectionFactory();

} // namespace localecards
