/*
 * Runs the AI jobs of the preview panels against a fake chat server and checks what is sent, what
 * is written to the records and which error is kept for the app. A test adds panels, prepares the
 * replies, runs the task and reads the captured chats and the records. Headline writing first has
 * panels with a screenshot but no readable description described, one request a panel, then asks
 * for the locale's captions in one request. Where records must change in mid-job, the task is
 * started, its first request awaited, and the task finished after the edit.
 */
#include "previews/PanelAIJobs.h"

#include "PanelAIFixture.h"
#include "previews/PanelImages.h"
#include "support/BlankTexts.h"
#include "support/HeicImages.h"
#include "support/TestImages.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QThreadPool>

namespace {

using fake::ChatAnswer;
using testsupport::run;
using testsupport::waitUntil;

class PanelAIJobsTest : public paneltest::PanelAITest {
protected:
    void SetUp() override
    {
        // The base goes first, because the jobs are built from the context and service it
        // provides.
        PanelAITest::SetUp();
        jobs = std::make_shared<PanelAIJobs>(ctx(), service);
    }
    void TearDown() override
    {
        // Gives up the fixture's reference before the base tears down what the jobs were built
        // with.
        jobs.reset();
        PanelAITest::TearDown();
    }

    // Starts a headline job for the panels the locale has at this moment. The fetch asks for no
    // order, so the gallery order seen in the prompts is the job's own work.
    QCoro::Task<> headlines(const QString& locale)
    {
        return jobs->writeHeadlines(ctx().fetch<PreviewSlot>(field("locale") == locale), locale, app,
                                    localization(locale), QStringLiteral("test/model"));
    }

    std::shared_ptr<PanelAIJobs> jobs;
};

// The data URL of the image a describe request carried.
QString imageUrlOf(const fake::CapturedChat& chat)
{
    // The image is the second content part of the second message, hence index 1 twice. Pass only a
    // chat that carries an image, as both arrays need two entries.
    const QJsonArray parts = chat.body.value("messages").toArray()[1].toObject().value("content").toArray();
    return parts[1].toObject().value("image_url").toObject().value("url").toString();
}

TEST_F(PanelAIJobsTest, ScreenshotsAreSentInAFormTheModelReads)
{
    const QByteArray png = testsupport::pngBytes(8);
    const QByteArray heic = testsupport::heicBytes(64, 96);
    // With no bytes from the encoder the HEIC case would prove nothing, so the test stops here.
    ASSERT_FALSE(heic.isEmpty()) << "libheif has no HEVC encoder here";
    QImage jpegImage(8, 8, QImage::Format_RGB32);
    jpegImage.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // Saving an image needs a device open for writing; the buffer writes straight into the byte
    // array it was given.
    buffer.open(QIODevice::WriteOnly);
    jpegImage.save(&buffer, "JPEG");

    // Where reencoded is set the bytes are new, so they are checked by decoding them rather than
    // by comparing them with the stored ones.
    struct Case {
        const char* name;
        QByteArray stored;
        const char* mime;
        bool reencoded;
    };
    // Bytes that are neither a whole PNG start nor a HEIC go out unchanged as image/jpeg, even if
    // nothing can decode them. The "short" case has just two bytes, the beginning of a PNG
    // signature but not all of it.
    for (const Case& c : {Case{"png", png, "image/png", false}, Case{"jpeg", jpeg, "image/jpeg", false},
                          Case{"heic", heic, "image/png", true}, Case{"short", QByteArray("\x89P"), "image/jpeg", false},
                          Case{"undecodable", QByteArray("not an image at all"), "image/jpeg", false}}) {
        const PanelAIJobs::ImagePayload payload = run(PanelAIJobs::imagePayload(c.stored));
        EXPECT_EQ(payload.mimeType, QString::fromLatin1(c.mime)) << c.name;
        if (!c.reencoded) {
            EXPECT_EQ(payload.bytes, c.stored) << c.name;
            continue;
        }
        // The size must still be the HEIC's own 64 by 96: an image this small is converted but not
        // scaled.
        const QImage sent = QImage::fromData(payload.bytes, "PNG");
        EXPECT_EQ(sent.size(), QSize(64, 96)) << c.name;
    }

    // The request carries the PNG; the panel keeps the HEIC bytes as imported.
    fake.setDefaultChatAnswer(ChatAnswer(QStringLiteral("A phone screen.")));
    PreviewSlot* panel = addPanel(QStringLiteral("en-US"), 0, heic);
    ctx().save();
    run(jobs->describe(panel->id(), app));
    ASSERT_EQ(fake.chats().size(), 1);
    // The prefix reaches into the base64 text, so the payload itself has to start as a PNG and not
    // merely be labelled as one.
    EXPECT_TRUE(imageUrlOf(fake.chats().front()).startsWith(QStringLiteral("data:image/png;base64,iVBOR")));
    EXPECT_EQ(panel->sourceImageData(), heic);
    EXPECT_EQ(panel->aiDescription(), QStringLiteral("A phone screen."));
}

// A HEIC is decoded on a worker, never on the window's thread, and at the size the largest screen shows it: the
// size the model is sent.
TEST_F(PanelAIJobsTest, AHeicIsDecodedOnAWorkerAtTheSizeTheModelIsSent)
{
    // Wider than twice the largest screen, so half its size each way is enough.
    const QByteArray heic = testsupport::heicBytes(5000, 1250);
    ASSERT_FALSE(heic.isEmpty()) << "libheif has no HEVC encoder here";
    // Every worker is held: a decode on one cannot have happened when the job first waits. Held for a while
    // only, as Qt's own image conversions on this thread may wait for a worker too.
    QThreadPool* pool = QThreadPool::globalInstance();
    // Read once, so that as many permits are released below as there are holders started.
    const int workers = pool->maxThreadCount();
    // Shared with the holders by value: one of them may still be returning from its wait when this
    // test's locals are gone.
    const auto held = std::make_shared<QSemaphore>();
    // One holder for each thread fills the pool, so a decode queued later has to wait behind them.
    // A holder gives up after 10 * 1000 ms, which keeps a conversion that needs a worker from
    // hanging for good.
    for (int i = 0; i < workers; ++i)
        pool->start([held] { held->tryAcquire(1, 10 * 1000); });
    // A QCoro task starts at the call and runs on this thread up to its first wait. A decode done
    // here would therefore have left its result in the kept images by the next line.
    QCoro::Task<PanelAIJobs::ImagePayload> payload = PanelAIJobs::imagePayload(heic);
    // Must be read before the workers are let go, or a decode properly done on a worker could be
    // mistaken for one on this thread.
    const bool decodedOnThisThread = panelimages::kept(heic).has_value();
    // Comes before the task is run to its end, which would otherwise sit out the holders' ten
    // seconds.
    held->release(workers);
    EXPECT_FALSE(decodedOnThisThread);
    const PanelAIJobs::ImagePayload sent = run(std::move(payload));
    EXPECT_EQ(sent.mimeType, QStringLiteral("image/png"));
    // Half of 5000 by 1250 each way.
    EXPECT_EQ(QImage::fromData(sent.bytes, "PNG").size(), QSize(2500, 625));
}

// Describes the same panel twice. The first reply is an HTTP error, which must leave the text
// alone and be kept under the app's id; the second is a success made of blanks, which must replace
// the text.
TEST_F(PanelAIJobsTest, DescribeKeepsTheOldDescriptionOnFailureAndClearsTheErrorOnTheNextStart)
{
    PreviewSlot* panel = addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes(), {}, QStringLiteral("Before."));
    ctx().save();
    // A scripted reply answers the next request and takes precedence over the default chat answer.
    fake.server().script(fake::Reply::text(503, "busy"));
    run(jobs->describe(panel->id(), app));
    EXPECT_EQ(panel->aiDescription(), QStringLiteral("Before."));
    EXPECT_EQ(jobs->aiError(app->ascId()), QStringLiteral("HTTP 503: busy"));

    fake.setDefaultChatAnswer(ChatAnswer(QStringLiteral("  \n ")));
    // Latches: once a signal has found the error gone, a later one cannot turn the flag back.
    bool clearedAtStart = false;
    QObject::connect(jobs.get(), &PanelAIJobs::aiErrorChanged, jobs.get(),
                     [&] { clearedAtStart = clearedAtStart || !jobs->aiError(app->ascId()); });
    run(jobs->describe(panel->id(), app));
    EXPECT_TRUE(clearedAtStart);
    EXPECT_FALSE(jobs->aiError(app->ascId()));
    // A reply of blanks is stored as it trims: empty.
    EXPECT_EQ(panel->aiDescription(), QString());
    // New panels carry the fixture's stamp, so a later time proves a write even though the text
    // written is empty.
    EXPECT_GT(panel->updatedAt(), stamp);
}

TEST_F(PanelAIJobsTest, DescribeOfAPanelDeletedMeanwhileWritesNothing)
{
    PreviewSlot* panel = addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes());
    PreviewSlot* other = addPanel(QStringLiteral("en-US"), 1, testsupport::pngBytes());
    ctx().save();
    fake.setDefaultChatAnswer(ChatAnswer(QStringLiteral("Late answer.")));
    // The delay of 300 ms leaves time to delete the panel between the arrival of the request and
    // its answer.
    fake.server().script(fake::FakeOpenRouter::chatReply(ChatAnswer(QStringLiteral("Late answer.")))
                             .after(std::chrono::milliseconds(300)));
    auto task = jobs->describe(panel->id(), app);
    // The request has to be out before the panel goes; otherwise the job could end without asking,
    // and the late answer would never be tested.
    ASSERT_TRUE(waitUntil([&] { return fake.requests().size() == 1; }));
    ctx().remove(panel);
    ctx().save();
    run(std::move(task));
    EXPECT_TRUE(panel->isDeleted());
    // The neighbour shows that the late answer was not written to some other panel instead.
    EXPECT_EQ(other->aiDescription(), QString());
    // An edit made to the deleted record and left unsaved would show up here.
    EXPECT_FALSE(ctx().hasChanges());
}

TEST_F(PanelAIJobsTest, AllDescribedPanelsAreCaptionedInOneCall)
{
    // Added in the order 1, 0, 2, so the gallery order differs from the order of creation.
    PreviewSlot* second = addPanel(QStringLiteral("de-DE"), 1, testsupport::pngBytes(), {}, QStringLiteral("List."));
    PreviewSlot* first = addPanel(QStringLiteral("de-DE"), 0, testsupport::pngBytes(), {}, QStringLiteral("Scan."));
    PreviewSlot* third = addPanel(QStringLiteral("de-DE"), 2, testsupport::pngBytes(), {}, QStringLiteral("Total."));
    // Has a screenshot and no description, so a job that took in this locale too would send a
    // describe request and break the count of one below.
    PreviewSlot* english = addPanel(QStringLiteral("en-US"), 0, testsupport::pngBytes(), QStringLiteral("Keep"));
    ctx().save();
    // Four captions for three panels: a surplus is ignored, whereas too few are an error.
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(4, QStringLiteral("Neu"))));

    run(headlines(QStringLiteral("de-DE")));
    ASSERT_EQ(fake.chats().size(), 1);
    EXPECT_TRUE(fake.chats().front().user().contains(
        QStringLiteral("Target locale: de-DE\nCurrent title: Title de-DE\n\nPanels (in gallery order):\n"
                       "1. Scan.\n2. List.\n3. Total.\n")));
    EXPECT_EQ(fake.chats().front().body.value("temperature").toDouble(), 0.7);
    // Captions are matched by place in the gallery: this panel was created second but has index 0,
    // so it takes caption 1.
    EXPECT_EQ(first->headline(), QStringLiteral("Neu 1"));
    EXPECT_EQ(second->subheadline(), QStringLiteral("Neu sub 2"));
    EXPECT_EQ(third->headline(), QStringLiteral("Neu 3"));
    for (const PreviewSlot* p : {first, second, third})
        EXPECT_GT(p->updatedAt(), stamp);
    EXPECT_EQ(english->headline(), QStringLiteral("Keep"));
    EXPECT_FALSE(jobs->aiError(app->ascId()));
    // The job saves what it writes; the caller has nothing left to save.
    EXPECT_FALSE(ctx().hasChanges());
}

// The screen number is the panel's index plus one, apart from its place in the list: indexes 0, 2
// and 5 give "1. Screen 1", "2. Screen 3" and "3. Screen 6". With no image there is nothing to
// describe, so one request is enough.
TEST_F(PanelAIJobsTest, PanelsWithoutImageGoAsTheirScreenNumbers)
{
    for (qint64 index : {5, 0, 2})
        addPanel(QStringLiteral("en-US"), index);
    ctx().save();
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(3, QStringLiteral("H"))));
    run(headlines(QStringLiteral("en-US")));
    ASSERT_EQ(fake.chats().size(), 1);
    EXPECT_TRUE(fake.chats().front().user().contains(QStringLiteral("1. Screen 1\n2. Screen 3\n3. Screen 6\n")));
}

// A description in which nothing reads describes nothing: headline writing has the screenshot described first, as
// for a panel without one, and a reply in which nothing reads leaves the panel undescribed. Captions the model
// gives back blank are written empty.
TEST_F(PanelAIJobsTest, ADescriptionOrCaptionInWhichNothingReadsIsNone)
{
    const QList<testsupport::BlankText> blanks = testsupport::blankTexts();
    QList<PreviewSlot*> panels;
    for (qsizetype i = 0; i < blanks.size(); ++i)
        panels << addPanel(QStringLiteral("en-US"), i, testsupport::pngBytes(), QStringLiteral("Old %1").arg(i),
                           blanks[i].text);
    ctx().save();
    qsizetype described = 0;
    // Answers the describe requests, known by their question. Returning nullopt leaves a chat to
    // the default answer, which here holds the captions.
    fake.answerChats([&](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
        if (!chat.user().contains(QStringLiteral("What is on this screen?")))
            return std::nullopt;
        // Every other screenshot is described as nothing that reads.
        const qsizetype i = described++;
        // The counter doubles as the panel's index, which holds as long as panels are described
        // one by one in gallery order. Request 0 gets a blank text, request 1 gets "Shows 1.", and
        // so on in turn.
        return fake::FakeOpenRouter::chatReply(
            ChatAnswer(i % 2 == 0 ? blanks[i].text : QStringLiteral("Shows %1.").arg(i)));
    });
    QList<QPair<QString, QString>> captions;
    for (const testsupport::BlankText& blank : blanks)
        captions.append({blank.text, QStringLiteral("  ") + blank.text});
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::captionsJson(captions)));

    run(headlines(QStringLiteral("en-US")));
    EXPECT_FALSE(jobs->aiError(app->ascId()));
    EXPECT_EQ(described, blanks.size());
    // One describe request for each panel and a single one for the captions.
    ASSERT_EQ(fake.chats().size(), blanks.size() + 1);
    QStringList expected;
    for (qsizetype i = 0; i < blanks.size(); ++i) {
        SCOPED_TRACE(blanks[i].name);
        // Panel 0, left undescribed, is listed as "1. Screen 1"; panel 1 as "2. Shows 1.".
        expected << QStringLiteral("%1. %2").arg(i + 1).arg(i % 2 == 0 ? QStringLiteral("Screen %1").arg(i + 1)
                                                                       : QStringLiteral("Shows %1.").arg(i));
        EXPECT_EQ(panels[i]->aiDescription(), i % 2 == 0 ? QString() : QStringLiteral("Shows %1.").arg(i));
        EXPECT_EQ(panels[i]->headline(), QString());
        EXPECT_EQ(panels[i]->subheadline(), QString());
    }
    const QString prompt = fake.chats().last().user();
    EXPECT_TRUE(prompt.contains(QStringLiteral("Panels (in gallery order):\n") + expected.join(u'\n') + u'\n'))
        << prompt.toStdString();
}

// Captions are written for the whole set or not at all: with two for three panels there is no
// telling which one is missing, so even the first two panels keep their headline and time.
TEST_F(PanelAIJobsTest, FewerCaptionsThanPanelsWriteNothingAndSaySo)
{
    for (qint64 index : {0, 1, 2})
        addPanel(QStringLiteral("en-US"), index, {}, QStringLiteral("Old %1").arg(index));
    ctx().save();
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(2, QStringLiteral("New"))));
    run(headlines(QStringLiteral("en-US")));
    EXPECT_EQ(jobs->aiError(app->ascId()), QStringLiteral("model returned 2 panels, expected 3"));
    // Errors are kept by app id, so another app's panels do not show this one.
    EXPECT_FALSE(jobs->aiError(QStringLiteral("another-app")));
    for (const PreviewSlot* p : ctx().fetch<PreviewSlot>()) {
        EXPECT_TRUE(p->headline().startsWith(QStringLiteral("Old"))) << p->headline().toStdString();
        EXPECT_EQ(p->updatedAt(), stamp);
    }

    // A second failure replaces the message of the first.
    fake.server().script(fake::Reply::text(500, "down"));
    run(headlines(QStringLiteral("en-US")));
    EXPECT_EQ(jobs->aiError(app->ascId()), QStringLiteral("HTTP 500: down"));
    EXPECT_EQ(ctx().fetch<PreviewSlot>(field("headline") == QStringLiteral("Old 0")).size(), 1);
}

TEST_F(PanelAIJobsTest, CaptionsGoToThePanelsAndLocaleTheJobStartedWith)
{
    // Panel 0 must be described first, so the job waits twice: the workspace may change meanwhile.
    PreviewSlot* described = addPanel(QStringLiteral("de-DE"), 0, testsupport::pngBytes());
    // Sits between the other two, so its removal moves the last panel from place 3 to place 2.
    PreviewSlot* goner = addPanel(QStringLiteral("de-DE"), 1, {}, QStringLiteral("Old"), QStringLiteral("Doomed."));
    PreviewSlot* typed = addPanel(QStringLiteral("de-DE"), 2, {}, QStringLiteral("Mine"), QStringLiteral("Typed."));
    PreviewSlot* french = addPanel(QStringLiteral("fr-FR"), 0, {}, QStringLiteral("Français"));
    ctx().save();
    // Holds back the description for 200 ms, the time in which the workspace is changed.
    fake.answerChats([](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
        if (!chat.user().contains(QStringLiteral("What is on this screen?")))
            return std::nullopt;
        return fake::FakeOpenRouter::chatReply(ChatAnswer(QStringLiteral("Scanner.")))
            .after(std::chrono::milliseconds(200));
    });
    fake.setDefaultChatAnswer(ChatAnswer(paneltest::numberedCaptions(3, QStringLiteral("Neu"))));

    auto task = headlines(QStringLiteral("de-DE"));
    // Set by the call itself, before any reply, which is what lets a second job be refused.
    ASSERT_TRUE(jobs->isWritingHeadlines(app->ascId()));
    ASSERT_TRUE(waitUntil([&] { return fake.requests().size() == 1; }));
    // Meanwhile: a panel goes, a headline is typed over, and a second job is asked for.
    ctx().remove(goner);
    // Typed after the job began, so the headline must survive, while the subheadline, which nobody
    // touched, still takes its caption.
    typed->setHeadline(QStringLiteral("Mine, edited"));
    ctx().save();
    // Runs to its end while the first job is still waiting. It is refused although its locale
    // differs, since an app has one headline job at a time.
    run(headlines(QStringLiteral("fr-FR")));
    run(std::move(task));

    // One describe request and one caption request, both from the first job.
    ASSERT_EQ(fake.chats().size(), 2) << "the second job was refused";
    const QString prompt = fake.chats().back().user();
    EXPECT_TRUE(prompt.contains(QStringLiteral("Target locale: de-DE\nCurrent title: Title de-DE\n")));
    // The list is made after the wait: the deleted panel is out and the typed one is now number 2,
    // so it takes caption 2 below.
    EXPECT_TRUE(prompt.contains(QStringLiteral("Panels (in gallery order):\n1. Scanner.\n2. Typed.\n\n")));
    EXPECT_EQ(described->aiDescription(), QStringLiteral("Scanner."));
    EXPECT_EQ(described->headline(), QStringLiteral("Neu 1"));
    EXPECT_EQ(typed->headline(), QStringLiteral("Mine, edited"));
    EXPECT_EQ(typed->subheadline(), QStringLiteral("Neu sub 2"));
    EXPECT_TRUE(goner->isDeleted());
    EXPECT_EQ(french->headline(), QStringLiteral("Français"));
    EXPECT_FALSE(jobs->isWritingHeadlines(app->ascId()));
}

} // namespace
