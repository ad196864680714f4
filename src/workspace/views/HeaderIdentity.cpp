/*
 * Keeps the start of the workspace header in step with the frame controller and sends clicks back
 * to it. The widgets are built once in the constructor; after that render() refreshes the app's
 * texts and colours, renderCopied() the copy button and renderPopover() the versions list, each
 * driven by its own signals. No state of the app is cached here: the methods read the controller
 * afresh, so calling them again does no harm. Clicks do not change what is shown directly; the
 * look follows when the controller or its version picker signals a change.
 */
#include "workspace/views/HeaderIdentity.h"

#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "platform/system/Desktop.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/Chip.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/ShortenedLabel.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "workspace/PlatformCapabilities.h"
#include "ui/widgets/StyledLabel.h"
#include "workspace/views/FrameText.h"
#include "workspace/views/VersionPicker.h"
#include "workspace/views/VersionsPopover.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A selectable one-line text that gives up its middle, not its end, when short of width: a bundle id keeps
// both its domain and its last part. A screen reader reads it whole (shortenedlabel).
class MiddleElidedLabel : public QLabel {
public:
    // Plain text is forced because QLabel would otherwise guess the format and could read a text
    // with tags as rich text.
    explicit MiddleElidedLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    // Takes the whole text, which stays in m_full while the label itself holds only what fits.
    // updateGeometry() is needed because sizeHint() depends on m_full: two long texts can elide to
    // the same shown string, and the layout would then not learn that the wanted width changed.
    void setFullText(const QString& text)
    {
        m_full = text;
        setToolTip(plainToolTip(text));
        elide();
        updateGeometry();
    }
    QSize sizeHint() const override
    {
        // Measures the full text, not the shown one. If a 200 pixel text is squeezed to 120, the
        // hint stays 204, so the label can grow back when room returns; a hint taken from the
        // elided text would keep it short.
        return {fontMetrics().horizontalAdvance(m_full) + kSlack, QLabel::sizeHint().height()};
    }
    // Lets the layout shrink the label down to one character on each side of the ellipsis. Without
    // this the minimum would follow the text currently shown.
    QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(QStringLiteral("a…z")), 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // The cut depends on the width, so it is made again at each resize. This cannot loop
        // through the layout, as the size hints do not depend on the shown text.
        elide();
    }

private:
    // Room for the rounding between measuring a text and eliding it to a width.
    static constexpr int kSlack = 4;

    void elide()
    {
        // Uses the width inside the margins; a text that fits comes back unchanged.
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideMiddle, contentsRect().width());
        shortenedlabel::setShown(*this, m_full, shown);
    }

    // The uncut text, from which both the hint and each new cut are made.
    QString m_full;
};

// Shared by the constructor and render(), which takes the unlocked outline from here so that
// unlocking restores the original look.
const ChipLook kVersionLook{ColorRole::Secondary, 0.08, 0.2, 1, 6, {8, 4, 8, 4}, 4};

} // namespace

// The initializers build on one another: the version group must exist before its chip, and a chip
// before the texts and symbols put in its box. They run in the order the header declares the
// members, so keep that order when adding or moving one. Texts start empty and are filled by
// render().
HeaderIdentity::HeaderIdentity(WorkspaceFrameController& frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_name(new ElidedLabel(QString(), this))
    , m_versionGroup(new QWidget(this))
    , m_versionChip(new ChipButton(kVersionLook, m_versionGroup))
    , m_version(chip::addText(m_versionChip->box(), QString(), ColorRole::Primary, TextStyle::Caption, QFont::Normal))
    , m_versionState(
          chip::addText(m_versionChip->box(), QString(), ColorRole::Secondary, TextStyle::Caption2, QFont::Normal))
    , m_lock(new ChipButton({ColorRole::Orange, 1.0, 0, 0, 4, {5, 3, 5, 3}, 0}, m_versionGroup))
    , m_storeChip(new ChipButton({ColorRole::Blue, 0.14, 0.4, 0.5, -1, {6, 2, 6, 2}, 4}, this))
    , m_storeSymbol(chip::addSymbol(m_storeChip->box(), frametext::storeSymbol(Storefront::appStore), ColorRole::Blue,
                                    TextStyle::Caption2))
    , m_storeName(chip::addText(m_storeChip->box(), QString(), ColorRole::Blue, TextStyle::Caption2, QFont::DemiBold))
    , m_storeInfo(chip::addSymbol(m_storeChip->box(), QStringLiteral("info.circle"), ColorRole::Blue,
                                  TextStyle::Caption2))
    , m_bundleId(new MiddleElidedLabel(this))
    , m_copy(new QToolButton(this))
{
    setObjectName(QStringLiteral("headerIdentity"));
    m_name->setObjectName(QStringLiteral("appNameLabel"));
    QFont title = textstyle::font(TextStyle::Title);
    title.setBold(true);
    m_name->setFont(title);

    m_versionChip->setObjectName(QStringLiteral("versionChip"));
    m_version->setFont(textstyle::monospaced(m_version->font()));
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_versionState->setObjectName(QStringLiteral("versionStateLabel"));
    chip::addSymbol(m_versionChip->box(), QStringLiteral("chevron.down"), ColorRole::Secondary, TextStyle::Caption2);
    m_lock->setObjectName(QStringLiteral("versionLockButton"));
    auto* lockSymbol = new QLabel(m_lock->box());
    // The lock is drawn as a square as high as a line of the small caption font, so it matches the
    // text size of the chips beside it.
    const int side = QFontMetrics(textstyle::font(TextStyle::Caption2)).height();
    lockSymbol->setPixmap(chip::whiteSymbol(QStringLiteral("lock.fill")).pixmap(side, side));
    chip::row(m_lock->box())->addWidget(lockSymbol);
    m_lock->setToolTip(frametext::lockToolTip());
    m_lock->setAccessibleName(frametext::lockAccessibleName());
    // Chip and lock share one parent widget, so hiding the group takes both away whatever the
    // lock's own visibility is.
    auto* versionRow = new QHBoxLayout(m_versionGroup);
    versionRow->setContentsMargins(0, 0, 0, 0);
    versionRow->setSpacing(4);
    versionRow->addWidget(m_versionChip);
    versionRow->addWidget(m_lock);

    m_storeChip->setObjectName(QStringLiteral("storeChip"));
    m_bundleId->setObjectName(QStringLiteral("bundleIdLabel"));
    m_bundleId->setFont(textstyle::font(TextStyle::Caption));
    tint::text(m_bundleId, ColorRole::Secondary);
    m_bundleId->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_copy->setObjectName(QStringLiteral("copyBundleIdButton"));
    m_copy->setAutoRaise(true);
    m_copy->setFont(textstyle::font(TextStyle::Caption2));

    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    nameLine->addWidget(m_name);
    nameLine->addWidget(m_versionGroup);
    // The stretch takes the spare width, which keeps the version next to the name instead of at
    // the far edge.
    nameLine->addStretch(1);
    auto* storeLine = new QHBoxLayout;
    storeLine->setSpacing(6);
    storeLine->addWidget(m_storeChip);
    storeLine->addWidget(m_bundleId);
    storeLine->addWidget(m_copy);
    storeLine->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addLayout(nameLine);
    column->addLayout(storeLine);

    connect(m_storeChip, &ChipButton::clicked, this,
            [this] { m_frame.presentSheet(FrameSheet::platformCapabilities); });
    // Only asks the picker to open; the popover itself appears through the picker's changed signal
    // and renderPopover().
    connect(m_versionChip, &ChipButton::clicked, &m_frame.versions(), &VersionPicker::openMenu);
    connect(m_lock, &ChipButton::clicked, this, [this] { m_frame.selectWorkspace(AppView::releases); });
    connect(m_copy, &QToolButton::clicked, this, &HeaderIdentity::copyBundleId);
    // These signals can all alter the name, version or store, so each leads to a full render().
    for (auto signal : {&WorkspaceFrameController::appChanged, &WorkspaceFrameController::appFieldsChanged,
                        &WorkspaceFrameController::pushChanged})
        connect(&m_frame, signal, this, &HeaderIdentity::render);
    connect(&m_frame, &WorkspaceFrameController::bundleIdCopiedChanged, this, &HeaderIdentity::renderCopied);
    connect(&m_frame.versions(), &VersionPicker::changed, this, &HeaderIdentity::renderPopover);
    // Signals report later changes only, so the first state has to be drawn by hand.
    render();
    renderCopied();
}

void HeaderIdentity::render()
{
    // Without an app the previous contents stay as they are.
    const AppRecord* app = m_frame.app();
    if (!app)
        return;
    const QString name = text::shownName(app->name());
    m_name->setText(text::isolated(name));
    m_name->setToolTip(plainToolTip(name));

    const bool locked = m_frame.isVersionLocked();
    // An app with no editable version state shows neither chip nor lock, even though both are
    // still filled in below.
    m_versionGroup->setVisible(app->editableVersionState().has_value());
    const frametext::VersionChip version = frametext::versionChip(*app, locked);
    m_version->setText(version.version);
    m_versionState->setText(version.stateLabel);
    // A locked version is outlined in orange; the fill stays quiet.
    const ShapeBox::Paint outline = locked ? ShapeBox::Paint{ColorRole::Orange, 0.5}
                                           : ShapeBox::Paint{kVersionLook.role, kVersionLook.strokeOpacity};
    m_versionChip->box()->setStroke(outline, kVersionLook.strokeWidth);
    m_versionChip->setToolTip(version.toolTip);
    m_versionChip->setAccessibleName(version.accessibleName);
    m_lock->setVisible(locked);

    const Storefront store = app->storefront();
    const ColorRole tintRole = frametext::storeTint(store);
    // Repeats the look given in the constructor with only the colour role changed. A change to the
    // chip's measures has to be made in both places, or the first render replaces it.
    m_storeChip->setLook({tintRole, 0.14, 0.4, 0.5, -1, {6, 2, 6, 2}, 4});
    m_storeSymbol->setSymbol(frametext::storeSymbol(store));
    // The symbols and the name hold their own colour, so they are recoloured along with the chip.
    for (SymbolLabel* symbol : {m_storeSymbol, m_storeInfo})
        symbol->setRole(tintRole);
    m_storeName->setText(storefront::displayName(store));
    tint::text(m_storeName, tintRole);
    m_storeChip->setToolTip(
        frametext::storeChipToolTip(store, int(platformcapabilities::differing().size())));
    m_storeChip->setAccessibleName(frametext::storeChipAccessibleName(store));
    // The cast holds because the constructor puts a MiddleElidedLabel in this member. The header
    // can only name it as QLabel, since the class is local to this file.
    static_cast<MiddleElidedLabel*>(m_bundleId)->setFullText(app->bundleId());
    m_copy->setToolTip(plainToolTip(frametext::copyBundleIdToolTip(app->bundleId())));
}

void HeaderIdentity::renderCopied()
{
    const bool copied = m_frame.isBundleIdCopied();
    // The button widens to show its word only while the copied state lasts; otherwise the text is
    // empty and the icon stands alone.
    m_copy->setToolButtonStyle(copied ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    m_copy->setText(copied ? tr("Copied") : QString());
    m_copy->setIcon(copied ? symbols::icon(QStringLiteral("checkmark.circle.fill"), ColorRole::Green)
                           : symbols::icon(QStringLiteral("doc.on.doc"), ColorRole::Secondary));
    tint::text(m_copy, copied ? ColorRole::Green : ColorRole::Secondary);
    m_copy->setAccessibleName(frametext::copyBundleIdAccessibleName(copied));
}

void HeaderIdentity::renderPopover()
{
    const bool shown = m_frame.versions().isMenuShown();
    // Acts only when the picker and the popover disagree. A change signalled while the list is
    // already open must not create a second one, and one signalled after it has gone has nothing
    // to close.
    if (shown && !m_popover) {
        m_popover = new VersionsPopover(m_frame, this);
        // Closing also deletes the popover, and the QPointer then turns null, which is what lets a
        // later opening build a new one.
        m_popover->setAttribute(Qt::WA_DeleteOnClose);
        m_popover->popUp(m_versionChip);
    } else if (!shown && m_popover) {
        m_popover->close();
    }
}

void HeaderIdentity::copyBundleId()
{
    // With no app nothing is copied and nothing is noted, so the button never claims a copy that
    // did not take place.
    if (const AppRecord* app = m_frame.app()) {
        desktop::copyText(app->bundleId());
        m_frame.noteBundleIdCopied();
    }
}
