#pragma once

#include <functional>

class ListingEditorController;
class Localization;
class QWidget;

// How the listing editor makes the card of one locale. The card reads its locale and the controller's state
// (isExpanded, the push holder, the AI actions' busy state) and calls the controller for its actions; it
// follows the controller's signals itself. The editor places, orders and deletes the cards.
using LocaleCardFactory = std::function<QWidget*(Localization& localization, ListingEditorController& controller,
                                                 QWidget* parent)>;

namespace localecards {

// The locale card (LocaleSection) wired to the controller.
LocaleCardFactory sectionFactory();

} // namespace localecards
