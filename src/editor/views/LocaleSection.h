#pragma once

#include "model/records/AIField.h"
#include "ui/widgets/TintedPanel.h"

#include <optional>

class AppRecord;
class Banner;
class BusySpinner;
class LocaleFieldEditors;
class LocaleSectionModel;
class Localization;
class PushHolder;
class QLabel;
class QPushButton;

// One locale's card in the listing editor: a header that names the locale and shows its state (flag, English
// name, primary star, out-of-sync badge, code, health strip, the title while collapsed), its AI actions
// (App Store apps) and the controls for its unpushed edits (marker, push progress, Revert, Push or the blocked
// "Trim … to push", Remove); below it, while expanded, the out-of-sync notice and the field editors.
//
// How it is made:
//
//   auto* card = new LocaleSection(*app, *localization, pushHolder, parent);
//
// `pushHolder` is the editor's one PushHolder, shared by every card and the toolbar: each card shows its
// service's phase (a running push of any locale shows its count on every card and disables every Revert and
// Push), and Push pushes this one locale through it (the holder builds its service on first need). The card
// itself keeps the outcome of its own push: a failure shows in the error colour, with the push service's
// message, until the locale is clean or pushed again. The app, the locale and the holder must outlive the card;
// the app's store is read when the card is made.
//
// The card listens to its locale, its app and the app's primary locale through record watches, never to the
// whole store; typing never rebuilds it. Its editors write every keystroke into the record (nothing saves
// here), during a push too: what is typed while a push runs stays unpushed and goes with the next push.
//
// What the list sets: setExpanded (starts collapsed), setSyncingFromPrimary / setFillingMissing (the AI action
// running on this locale) and setPropagation (the field being translated into every other locale and its
// progress text; only the primary card shows it).
//
// What it asks of the list, each signal emitted once per user action on the main thread:
// - toggleRequested(): the header (not one of its enabled controls) was clicked; the list flips setExpanded.
// - revertRequested(): "Discard edits" was confirmed in the revert dialog; the list restores the baselines and
//   saves.
// - removeRequested(): the trash button (App Store apps, not the primary locale).
// - generateDraftRequested(), syncFromPrimaryRequested() (header "Sync" or the notice's "Sync from primary"),
//   fillMissingRequested(): the AI actions.
// - propagateRequested(AIField): "Translate to every locale" beside a field of the primary card.
// - optimizerRequested(): "Auto-optimize" beside the keywords (App Store locales have that field).
class LocaleSection : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleSection)
public:
    LocaleSection(AppRecord& app, Localization& localization, PushHolder& pushHolder, QWidget* parent = nullptr);
    ~LocaleSection() override;

    Localization& localization() const;
    LocaleSectionModel& model() const { return *m_model; }

    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // Remove and Generate (App Store apps only) stay disabled while their sheets are not there yet.
    void setRemoveEnabled(bool enabled);
    void setGenerateEnabled(bool enabled);
    void setSyncingFromPrimary(bool syncing);
    void setFillingMissing(bool filling);
    void setPropagation(std::optional<AIField> field, std::optional<QString> progress);

    // The field editors, built the first time the card is expanded; null until then.
    LocaleFieldEditors* fieldEditors() const { return m_fields; }

signals:
    void toggleRequested();
    void revertRequested();
    void removeRequested();
    void generateDraftRequested();
    void syncFromPrimaryRequested();
    void fillMissingRequested();
    void propagateRequested(AIField field);
    void optimizerRequested();

private:
    class Header;

    void buildBody();
    void render();
    void followPushPhase();
    void push();
    void confirmRevert();

    LocaleSectionModel* m_model;
    PushHolder& m_pushHolder;
    Header* m_header;
    QWidget* m_divider;
    QWidget* m_body;
    Banner* m_notice;
    QPushButton* m_noticeSync = nullptr;  // App Store apps only
    BusySpinner* m_noticeSpinner = nullptr;
    LocaleFieldEditors* m_fields = nullptr;
    bool m_expanded = false;
};
