/*
 * Draws a small rounded button with a model's name and opens a sheet to change it. A click creates
 * the sheet, whose choice comes back through setSelection, which stores the id, redraws and tells
 * listeners. The store is held by reference and must outlive the button; its modelsChanged signal
 * triggers the same render, so the label follows the catalogue without a change of selection.
 */
#include "ai/core/views/ModelPicker.h"

#include "ai/core/ModelPickerRows.h"
#include "ai/core/OpenRouterModelStore.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

ModelPicker::ModelPicker(const QString& selection, const QString& labelPrefix, OpenRouterModelStore& store,
                         QWidget* parent)
    : QAbstractButton(parent)
    , m_selection(selection)
    , m_labelPrefix(labelPrefix)
    , m_store(store)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("modelPickerButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    m_label->setObjectName(QStringLiteral("modelNameLabel"));
    m_label->setFont(textstyle::monospaced(TextStyle::Caption));
    m_label->setTextFormat(Qt::PlainText);
    // The label and both symbols let mouse events through, so a click on them presses the button
    // beneath.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* cpu = new SymbolLabel(QStringLiteral("cpu"), ColorRole::Secondary, TextStyle::Caption, this);
    auto* chevron = new SymbolLabel(QStringLiteral("chevron.down"), ColorRole::Secondary, TextStyle::Caption2, this);
    cpu->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 5, 8, 5);
    layout->setSpacing(6);
    layout->addWidget(cpu, 0, Qt::AlignVCenter);
    layout->addWidget(m_label, 0, Qt::AlignVCenter);
    layout->addWidget(chevron, 0, Qt::AlignVCenter);

    connect(this, &QAbstractButton::clicked, this, &ModelPicker::openSheet);
    connect(&m_store, &OpenRouterModelStore::modelsChanged, this, &ModelPicker::render);
    render();
}

void ModelPicker::setSelection(const QString& selection)
{
    // Choosing the current model again ends here, so selectionChanged reports real changes only.
    if (selection == m_selection)
        return;
    m_selection = selection;
    render();
    emit selectionChanged(m_selection);
}

QSize ModelPicker::sizeHint() const
{
    // QAbstractButton knows nothing of the child widgets, so the size has to come from the layout
    // that holds them.
    return layout()->sizeHint();
}

void ModelPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = colors::color(ColorRole::Secondary, palette());
    fill.setAlphaF(isDown() ? 0.16 : 0.08);
    QPainterPath shape;
    // The half-pixel inset leaves room at the widget's edge for the focus outline, which follows
    // the same path.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, fill);
    if (hasFocus()) {
        painter.setPen(QPen(colors::color(ColorRole::Accent, palette()), 1.5));
        painter.drawPath(shape);
    }
}

void ModelPicker::openSheet()
{
    // m_sheet is a QPointer and turns null by itself when the sheet is deleted; until then further
    // clicks open nothing.
    if (m_sheet)
        return;
    m_sheet = new ModelPickerSheet(m_selection, m_store, this);
    connect(m_sheet, &ModelPickerSheet::modelChosen, this, &ModelPicker::setSelection);
    SheetPresenter::of(this).present(m_sheet);
}

void ModelPicker::render()
{
    const QString name = modelpicker::displayName(m_store, m_selection);
    m_label->setText(name);
    setAccessibleName(name);
    setToolTip(plainToolTip(tr("%1: %2", "model picker tooltip: purpose, model id").arg(m_labelPrefix, m_selection)));
    // A new name can be wider or narrower, so the parent layout is told to ask for sizeHint again.
    updateGeometry();
}
