/*
 * Builds the setup guide's two fixed lists, the numbered steps and the usual problems, as
 * translated text. steps() and gotchas() each call their make function on first use, keep the
 * result in a static local and hand out a reference to it. The texts therefore stay in the
 * language that was active at that first call. Entries refer to each other by step number and to
 * the interface by button name, so their order and wording hang together.
 */
#include "settings/PlaySetupGuide.h"

#include "settings/CredentialLinks.h"

#include <QCoreApplication>

namespace playsetupguide {

namespace {

// Gives the free functions below a tr() with the translation context "PlaySetupGuide".
// Translations are looked up under that name, so changing it would leave the guide untranslated.
struct GuideText {
    Q_DECLARE_TR_FUNCTIONS(PlaySetupGuide)
};

// Entries are filled by position: number, title, body, bullets, hint. An empty {} means no bullets
// and std::nullopt no hint. The numbers are written by hand, so a step put in between means
// renumbering those after it, as well as the steps named in makeGotchas().
QList<Step> makeSteps()
{
    // Step 7 fills in the service-account domain after translation, so a translated text has to
    // keep its %1. The ellipsis before it stands for the part of the address that differs from
    // user to user.
    return {
        {1, GuideText::tr("Link a Google Cloud project to Play Console"),
         GuideText::tr("Open **Google Play Console → Settings → API access**. Accept the terms if it's your first "
                       "time, then link a Google Cloud project — pick an existing one or create a fresh one. Any "
                       "project works; it's just the IAM parent."),
         {},
         GuideText::tr("The Play account that owns the app you want to edit must be the one doing the linking.")},
        {2, GuideText::tr("Enable the Android Publisher API"),
         GuideText::tr("In **Google Cloud Console → APIs & Services → Library**, search for \"Google Play Android "
                       "Developer API\" and click **Enable**."),
         {},
         std::nullopt},
        {3, GuideText::tr("Create a service account"),
         GuideText::tr("Cloud Console → **IAM & Admin → Service Accounts → Create service account**."),
         {GuideText::tr("Name it something memorable, e.g. `quorvix-publisher`."),
          GuideText::tr("Skip the \"Grant this service account access to the project\" step — Play Console handles "
                        "access, not Cloud IAM."),
          GuideText::tr("Click **Done**.")},
         std::nullopt},
        {4, GuideText::tr("Generate the JSON key"),
         GuideText::tr("Open the service account you just made → **Keys** tab → **Add Key → Create new key → JSON**. "
                       "The file downloads automatically. This is the file you paste into Quorvix."),
         {},
         GuideText::tr("Treat the JSON like a password — Quorvix keeps it on this computer in a file only your user "
                       "account can read, and you can replace it anytime from Settings.")},
        {5, GuideText::tr("Grant the service account access in Play Console"),
         GuideText::tr("Back in **Play Console → Settings → API access**, your new service account appears in the "
                       "list. Click **Grant access** next to it."),
         {GuideText::tr("Pick **account-wide** (all apps) or **per-app** (select individual apps)."),
          GuideText::tr("Give at least these app permissions: **Edit and delete draft apps** + **View app information "
                        "and download bulk reports**."),
          GuideText::tr("Click **Invite user → Send invite**.")},
         GuideText::tr("Admin also works but is over-scoped. The two above are the minimum Quorvix needs for "
                       "listings.")},
        {6, GuideText::tr("Wait a few minutes"),
         GuideText::tr("Google's permission propagation is eventual — typically 5 minutes, occasionally longer. If "
                       "\"Save & Verify\" errors with 403 right after, wait and retry."),
         {},
         std::nullopt},
        {7, GuideText::tr("Paste the JSON into Quorvix"),
         GuideText::tr("Settings → **Google Play → Choose JSON file…** → **Save & Verify**. You should see "
                       "\"Connected as …%1\".")
             .arg(credentiallinks::serviceAccountDomain()),
         {GuideText::tr("Then sidebar → **Add Google Play app…** → paste your app's packageName (e.g. "
                        "`com.example.app`)."),
          GuideText::tr("Quorvix verifies access, pulls existing listings, and you're ready to add locales.")},
         std::nullopt},
    };
}

// Two explanations point back by number, to step 1 for linking the project and to step 5 for
// per-app access; they must follow any renumbering in makeSteps().
QList<Gotcha> makeGotchas()
{
    // The waiting time is also given in step 6 and in the message PlayAccountSection shows after a
    // refused first call, so a change here should be made in all three.
    return {
        {GuideText::tr("403 permission denied right after Invite"),
         GuideText::tr("Permissions haven't propagated yet. Wait 5 minutes and retry. Google says up to 24h, but "
                       "5–10 min is typical.")},
        {GuideText::tr("invalid_grant or Invalid value for scope"),
         GuideText::tr("The JSON key is malformed or the private_key field has escaped newlines. Re-download the key "
                       "from Cloud Console and paste the file as-is.")},
        {GuideText::tr("This app is not owned by the linked developer account"),
         GuideText::tr("The Cloud project is linked to a different Play Console account than the one that owns this "
                       "app. Go back to step 1 and link the right one.")},
        {GuideText::tr("Works for one app but not another"),
         GuideText::tr("You granted per-app access in step 5. Open Play Console → Users and permissions → your service "
                       "account → tick the additional apps.")},
    };
}

} // namespace

const QList<Step>& steps()
{
    // Built at the first call and not at program start, so a translator installed before then
    // takes effect. The language guarantees a single initialisation even if two threads come first
    // together.
    static const QList<Step> built = makeSteps();
    return built;
}

const QList<Gotcha>& gotchas()
{
    // A static of its own, so asking for the problems does not build the steps.
    static const QList<Gotcha> built = makeGotchas();
    return built;
}

} // namespace playsetupguide
