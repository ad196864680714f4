#include "model/records/PreviewFontOption.h"

#include "platform/system/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QStandardPaths>

#include <string_view>

namespace {

// Stored in panels as they stand; the menu names each option by the face below that it draws instead.
const char* const kRaw[] = {
    "", "__rounded__", "__serif__", "HelveticaNeue", "AvenirNext-Heavy", "Futura-Bold", "Georgia-Bold",
    "NewYork-Heavy", "Menlo-Bold",
};

// Where each option's face comes from: files of Debian font packages. Noto Serif is packaged in regular and bold
// only, so bold stands in for both black and semibold; Quicksand's heaviest file is bold.
struct FaceFile {
    const char* file;     // under the shared data folder
    const char* family;
    QFont::Weight weight;
};

const FaceFile kBlack[] = {
    {"fonts/opentype/inter/Inter-Black.otf", "Inter", QFont::Black},
    {"fonts/truetype/quicksand/Quicksand-Bold.ttf", "Quicksand", QFont::Bold},
    {"fonts/truetype/noto/NotoSerif-Bold.ttf", "Noto Serif", QFont::Bold},
    {"fonts/opentype/urw-base35/NimbusSans-Regular.otf", "Nimbus Sans", QFont::Normal},
    {"fonts/truetype/lato/Lato-Heavy.ttf", "Lato", QFont::ExtraBold},
    {"fonts/opentype/league-spartan/LeagueSpartan-Bold.otf", "League Spartan", QFont::Bold},
    {"fonts/opentype/urw-base35/C059-Bold.otf", "C059", QFont::Bold},
    {"fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "DejaVu Serif", QFont::Bold},
    {"fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", "DejaVu Sans Mono", QFont::Bold},
};
const FaceFile kInterSemiBold = {"fonts/opentype/inter/Inter-SemiBold.otf", "Inter", QFont::DemiBold};
const char* const kEmojiFile = "fonts/truetype/noto/NotoColorEmoji.ttf";
const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

const FaceFile& faceFile(PreviewFontOption option, QFont::Weight weight)
{
    if (option == PreviewFontOption::system && weight < QFont::Bold)
        return kInterSemiBold;
    return kBlack[int(option)];
}

QString locate(const QString& relative)
{
    QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (path.isEmpty() && QFile::exists(QStringLiteral("/usr/share/") + relative))
        path = QStringLiteral("/usr/share/") + relative;
    return path;
}

QString emojiPath()
{
    return locate(QString::fromLatin1(kEmojiFile));
}

// Fonts can only be registered in a GUI application; a console run names the families only.
bool hasFontDatabase()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Path -> registered family, filled once. A file that is missing or does not register is logged by name.
const QHash<QString, QString>& registeredFamilies()
{
    static const QHash<QString, QString> families = [] {
        QHash<QString, QString> result;
        QStringList files{QString::fromLatin1(kInterSemiBold.file), QString::fromLatin1(kEmojiFile)};
        for (const FaceFile& f : kBlack)
            files << QString::fromLatin1(f.file);
        for (const QString& relative : std::as_const(files)) {
            const QString path = locate(relative);
            const int id = path.isEmpty() ? -1 : QFontDatabase::addApplicationFont(path);
            const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (names.isEmpty()) {
                diag::log(QStringLiteral("PreviewFonts"), QStringLiteral("Caption face missing: ") + relative);
                continue;
            }
            result.insert(path, names.first());
        }
        return result;
    }();
    return families;
}

} // namespace

namespace previewfontoption {

QList<PreviewFontOption> allCases()
{
    QList<PreviewFontOption> all;
    for (int i = 0; i <= int(PreviewFontOption::menlo); ++i)
        all.append(static_cast<PreviewFontOption>(i));
    return all;
}

QString rawValue(PreviewFontOption option)
{
    return QString::fromLatin1(kRaw[int(option)]);
}

QString displayName(PreviewFontOption option)
{
    // Named after the family of the file that is drawn, so the menu never names a face the machine lacks.
    const QString family = QString::fromLatin1(kBlack[int(option)].family);
    if (option == PreviewFontOption::system)
        return QCoreApplication::translate("PreviewFontOption", "%1 (default)", "font menu").arg(family);
    return family;
}

std::optional<PreviewFontOption> fromRaw(const QString& raw)
{
    for (PreviewFontOption o : allCases()) {
        if (rawValue(o) == raw)
            return o;
    }
    return std::nullopt;
}

PreviewFontOption ofStored(const QString& fontName)
{
    return fromRaw(fontName).value_or(PreviewFontOption::system);
}

Face face(PreviewFontOption option, QFont::Weight weight)
{
    const FaceFile& f = faceFile(option, weight);
    const QString path = locate(QString::fromLatin1(f.file));
    return {path, QString::fromLatin1(f.family), f.weight};
}

bool hasOneWeight(PreviewFontOption option)
{
    // The named options draw their one face by design; only the three system designs are asked for two weights.
    if (option != PreviewFontOption::system && option != PreviewFontOption::rounded
        && option != PreviewFontOption::serif)
        return false;
    return std::string_view(faceFile(option, QFont::Black).file) == faceFile(option, QFont::DemiBold).file;
}

void registerFaces()
{
    if (hasFontDatabase())
        registeredFamilies();
}

QFont font(PreviewFontOption option, qreal pointSize, QFont::Weight weight)
{
    const Face chosen = face(option, weight);
    static const QHash<QString, QString> none;
    const QHash<QString, QString>& families = hasFontDatabase() ? registeredFamilies() : none;
    QFont font;
    font.setFamilies({families.value(chosen.file, chosen.family), families.value(emojiPath(), kEmojiFamily)});
    font.setWeight(chosen.weight);
    font.setStyle(QFont::StyleNormal);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace previewfontoption
