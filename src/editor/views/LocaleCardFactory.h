#pragma once

#include <functional>

class ListingEditorController;
class Localization;
class QWidget;

// The card of one locale as the editor holds it: the widget, and how to open or close it. The editor decides
// when an open card shows its body (the full list opens the cards near the screen only, as they come into view).
struct LocaleCard {
    QWidget* widget = nullptr;
    std::function<void(bool expanded)> setExpanded;
};

// How the listing editor makes the card of one locale. The card reads its locale and the controller's state
// (the push holder, the AI actions' busy state) and calls the controller for its actions; it follows the
// controller's signals itself, expansion aside. The editor places, orders, opens and deletes the cards.
using LocaleCardFactory = std::function<LocaleCard(Localization& localization, ListingEditorController& controller,
                                                   QWidget* parent)>;
