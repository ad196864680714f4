#pragma once

#include <QWidget>

class DirtyDot;
class ListingEditorController;
class Localization;
class QPushButton;
class QVBoxLayout;
class SymbolLabel;

// A plain card for one locale while the full locale card is not in the editor: a header (flag, name, code,
// health strip, unpushed mark, Revert and Push) that opens and closes it, and the store's budgeted texts as
// field inputs once it is opened. Everything it does goes through the controller.
class InterimLocaleCard : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(InterimLocaleCard)
public:
    InterimLocaleCard(Localization& localization, ListingEditorController& controller, QWidget* parent = nullptr);

    bool isExpanded() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void buildBody();

    Localization& m_localization;
    ListingEditorController& m_controller;
    SymbolLabel* m_chevron;
    DirtyDot* m_dot;
    QPushButton* m_revert;
    QPushButton* m_push;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column;
};
