/*
 * Writes the answer a language model could give to a prompt, out of fixed phrase tables and with
 * nothing random, so the same prompt gets the same text each time. plausibleReply reads the app's
 * name and the target locale from the last user message, tells the kind of prompt by fixed words
 * in it and hands over to the builder for that kind. The builders share the Phrases of one
 * language and a variant index that selects or rotates entries. answerEveryPromptKind adds all
 * this to the fake server as a route, which passes on the prompts it doesn't know.
 */
#include "support/FakeModelDrafts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace fake {

namespace {

// A term of a keyword field and its English meaning, so that a gloss of the fake's own terms reads right.
struct Term {
    const char* native;
    const char* english;
};

// The texts of one language. "%1" stands for the app's name.
struct Phrases {
    const char* language;  // the first part of a locale code
    QList<const char*> subtitles;
    // Each has to fit a 30-character title by itself, because title uses the tail alone when the
    // name and the tail together are too long.
    QList<const char*> titleTails;
    // The order counts: keywordField takes terms one after the other from a start index until the
    // field is full, so the ones furthest from the start may be cut off.
    QList<Term> keywords;
    const char* hook;
    // Used without arg in the description, as a promotional text and as the Play short
    // description, so a "%1" here would reach the answer unreplaced.
    const char* benefit;  // short enough for a Google Play short description
    // Written without a bullet mark, which description puts in front; the entries of whatsNew
    // carry their own.
    QList<const char*> bullets;
    const char* closing;
    // promo uses entries 0 and 1 and takes the benefit line as its third variant, so an entry
    // after these two would not be used.
    QList<const char*> promos;
    // Whole notes, one item a line. whatsNew reads entries 0 and 1 directly, so a language needs
    // both. plausibleReply cuts two characters off entry 0, so that one has to begin with "• ".
    QList<const char*> whatsNew;
};

// Built at the first call and kept until the program ends, so the references phrasesFor returns
// stay valid. English has to come first, as phrasesFor falls back on the first entry. The order
// also decides the gloss of a term that several languages share. No list may be empty, since pick
// divides by the size.
const QList<Phrases>& languages()
{
    static const QList<Phrases> all{
        {"en",
         {"Plan, track and share", "Simple, fast and offline", "Everything in one place"},
         {"Plan & Track", "Offline Companion", "Daily Helper"},
         {{"planner", "planner"}, {"organizer", "organizer"}, {"tracker", "tracker"}, {"offline", "offline"},
          {"daily", "daily"}, {"reminder", "reminder"}, {"list", "list"}, {"notes", "notes"}, {"schedule", "schedule"},
          {"journal", "journal"}, {"widget", "widget"}, {"sync", "sync"}, {"goals", "goals"}, {"habit", "habit"},
          {"calendar", "calendar"}},
         "%1 keeps what matters in one place, ready whenever you need it.",
         "Plan faster, stay on track and work offline.",
         {"A clear overview of everything that's coming up", "Works offline, syncs when you're back online",
          "Widgets and reminders that respect your time"},
         "Download %1 and start today.",
         {"New in %1: a cleaner overview and faster search. Try it today!",
          "Get more done with %1, now with widgets and smarter reminders."},
         {"• Faster search\n• A cleaner overview\n• Bug fixes and improvements",
          "• New widgets for your home screen\n• Smarter reminders\n• Stability improvements"}},
        {"de",
         {"Planen, notieren, teilen", "Einfach, schnell und offline", "Alles an einem Ort"},
         {"Planer & Tracker", "Offline-Begleiter", "Alltagshelfer"},
         {{"planer", "planner"}, {"organizer", "organizer"}, {"tracker", "tracker"}, {"offline", "offline"},
          {"alltag", "everyday life"}, {"erinnerung", "reminder"}, {"liste", "list"}, {"notizen", "notes"},
          {"kalender", "calendar"}, {"tagebuch", "diary"}, {"widget", "widget"}, {"ziele", "goals"},
          {"gewohnheit", "habit"}, {"aufgaben", "tasks"}, {"übersicht", "overview"}},
         "%1 hält alles Wichtige an einem Ort bereit, wann immer du es brauchst.",
         "Schneller planen, den Überblick behalten und offline arbeiten.",
         {"Klare Übersicht über alles, was ansteht", "Funktioniert offline und synchronisiert später",
          "Widgets und Erinnerungen, die Zeit sparen"},
         "Lade %1 herunter und leg noch heute los.",
         {"Neu in %1: eine klarere Übersicht und schnellere Suche. Jetzt ausprobieren!",
          "Mehr erledigen mit %1, jetzt mit Widgets und klügeren Erinnerungen."},
         {"• Schnellere Suche\n• Übersichtlichere Startseite\n• Fehlerbehebungen und Verbesserungen",
          "• Neue Widgets für den Home-Bildschirm\n• Klügere Erinnerungen\n• Stabilitätsverbesserungen"}},
        {"fr",
         {"Planifiez, notez, partagez", "Simple, rapide et hors ligne", "Tout au même endroit"},
         {"Planificateur", "Compagnon hors ligne", "Aide du quotidien"},
         {{"planificateur", "planner"}, {"agenda", "diary"}, {"suivi", "tracking"}, {"rappel", "reminder"},
          {"liste", "list"}, {"notes", "notes"}, {"calendrier", "calendar"}, {"journal", "journal"},
          {"widget", "widget"}, {"objectifs", "goals"}, {"habitude", "habit"}, {"tâches", "tasks"},
          {"organiser", "organize"}, {"quotidien", "daily"}},
         "%1 garde l'essentiel au même endroit, prêt dès que vous en avez besoin.",
         "Planifiez plus vite, gardez le cap et travaillez hors ligne.",
         {"Une vue claire de tout ce qui arrive", "Fonctionne hors ligne, se synchronise ensuite",
          "Widgets et rappels qui vous font gagner du temps"},
         "Téléchargez %1 et commencez dès aujourd'hui.",
         {"Nouveau dans %1 : une vue plus claire et une recherche plus rapide. Essayez-le !",
          "Faites-en plus avec %1, désormais avec des widgets et des rappels plus malins."},
         {"• Recherche plus rapide\n• Vue d'ensemble plus claire\n• Corrections de bugs et améliorations",
          "• Nouveaux widgets pour l'écran d'accueil\n• Rappels plus malins\n• Meilleure stabilité"}},
        {"es",
         {"Planifica, anota y comparte", "Simple, rápido y sin conexión", "Todo en un solo lugar"},
         {"Planificador", "Compañero sin conexión", "Ayuda diaria"},
         {{"planificador", "planner"}, {"agenda", "planner"}, {"seguimiento", "tracking"},
          {"recordatorio", "reminder"}, {"lista", "list"}, {"notas", "notes"}, {"calendario", "calendar"},
          {"diario", "diary"}, {"widget", "widget"}, {"metas", "goals"}, {"hábito", "habit"}, {"tareas", "tasks"},
          {"organizar", "organize"}, {"rutina", "routine"}},
         "%1 guarda lo importante en un solo lugar, listo cuando lo necesites.",
         "Planifica más rápido, mantén el rumbo y trabaja sin conexión.",
         {"Una vista clara de todo lo que viene", "Funciona sin conexión y sincroniza después",
          "Widgets y recordatorios que te ahorran tiempo"},
         "Descarga %1 y empieza hoy.",
         {"Novedad en %1: una vista más clara y búsquedas más rápidas. ¡Pruébalo hoy!",
          "Haz más con %1, ahora con widgets y recordatorios más inteligentes."},
         {"• Búsqueda más rápida\n• Vista general más clara\n• Corrección de errores y mejoras",
          "• Nuevos widgets para la pantalla de inicio\n• Recordatorios más inteligentes\n• Mejoras de estabilidad"}},
        {"it",
         {"Pianifica, annota, condividi", "Semplice, veloce e offline", "Tutto in un unico posto"},
         {"Pianificatore", "Compagno offline", "Aiuto quotidiano"},
         {{"pianificatore", "planner"}, {"agenda", "planner"}, {"promemoria", "reminder"}, {"lista", "list"},
          {"note", "notes"}, {"calendario", "calendar"}, {"diario", "diary"}, {"widget", "widget"},
          {"obiettivi", "goals"}, {"abitudini", "habits"}, {"attività", "tasks"}, {"organizzare", "organize"},
          {"routine", "routine"}, {"offline", "offline"}},
         "%1 tiene ciò che conta in un unico posto, pronto quando ti serve.",
         "Pianifica più in fretta, resta in carreggiata e lavora offline.",
         {"Una panoramica chiara di tutto ciò che arriva", "Funziona offline e si sincronizza dopo",
          "Widget e promemoria che ti fanno risparmiare tempo"},
         "Scarica %1 e inizia oggi stesso.",
         {"Novità in %1: una panoramica più chiara e ricerche più rapide. Provalo oggi!",
          "Fai di più con %1, ora con widget e promemoria più intelligenti."},
         {"• Ricerca più veloce\n• Panoramica più chiara\n• Correzioni di bug e miglioramenti",
          "• Nuovi widget per la schermata Home\n• Promemoria più intelligenti\n• Maggiore stabilità"}},
        {"pt",
         {"Planeje, anote e compartilhe", "Simples, rápido e offline", "Tudo em um só lugar"},
         {"Planejador", "Companheiro offline", "Ajuda diária"},
         {{"planejador", "planner"}, {"agenda", "planner"}, {"lembrete", "reminder"}, {"lista", "list"},
          {"notas", "notes"}, {"calendário", "calendar"}, {"diário", "diary"}, {"widget", "widget"},
          {"metas", "goals"}, {"hábito", "habit"}, {"tarefas", "tasks"}, {"organizar", "organize"},
          {"rotina", "routine"}, {"offline", "offline"}},
         "%1 guarda o que importa em um só lugar, pronto quando você precisar.",
         "Planeje mais rápido, mantenha o foco e trabalhe offline.",
         {"Uma visão clara de tudo o que vem por aí", "Funciona offline e sincroniza depois",
          "Widgets e lembretes que economizam seu tempo"},
         "Baixe o %1 e comece hoje.",
         {"Novo no %1: uma visão mais clara e buscas mais rápidas. Experimente hoje!",
          "Faça mais com o %1, agora com widgets e lembretes mais inteligentes."},
         {"• Busca mais rápida\n• Visão geral mais clara\n• Correções de bugs e melhorias",
          "• Novos widgets para a tela inicial\n• Lembretes mais inteligentes\n• Melhorias de estabilidade"}},
        {"nl",
         {"Plannen, noteren, delen", "Eenvoudig, snel en offline", "Alles op één plek"},
         {"Planner & Tracker", "Offline metgezel", "Dagelijkse hulp"},
         {{"planner", "planner"}, {"agenda", "diary"}, {"herinnering", "reminder"}, {"lijst", "list"},
          {"notities", "notes"}, {"kalender", "calendar"}, {"dagboek", "diary"}, {"widget", "widget"},
          {"doelen", "goals"}, {"gewoonte", "habit"}, {"taken", "tasks"}, {"organiseren", "organize"},
          {"overzicht", "overview"}, {"offline", "offline"}},
         "%1 houdt alles wat telt op één plek, klaar wanneer je het nodig hebt.",
         "Sneller plannen, op koers blijven en offline werken.",
         {"Een helder overzicht van alles wat eraan komt", "Werkt offline en synchroniseert later",
          "Widgets en herinneringen die tijd besparen"},
         "Download %1 en begin vandaag.",
         {"Nieuw in %1: een helderder overzicht en sneller zoeken. Probeer het vandaag!",
          "Doe meer met %1, nu met widgets en slimmere herinneringen."},
         {"• Sneller zoeken\n• Helderder overzicht\n• Bugfixes en verbeteringen",
          "• Nieuwe widgets voor je beginscherm\n• Slimmere herinneringen\n• Betere stabiliteit"}},
        {"sv",
         {"Planera, anteckna, dela", "Enkel, snabb och offline", "Allt på ett ställe"},
         {"Planerare", "Offline-följeslagare", "Vardagshjälp"},
         {{"planerare", "planner"}, {"kalender", "calendar"}, {"påminnelse", "reminder"}, {"lista", "list"},
          {"anteckningar", "notes"}, {"dagbok", "diary"}, {"widget", "widget"}, {"mål", "goals"},
          {"vana", "habit"}, {"uppgifter", "tasks"}, {"organisera", "organize"}, {"översikt", "overview"},
          {"vardag", "everyday life"}, {"offline", "offline"}},
         "%1 samlar allt viktigt på ett ställe, redo när du behöver det.",
         "Planera snabbare, håll kursen och arbeta offline.",
         {"En tydlig översikt över allt som väntar", "Fungerar offline och synkar sedan",
          "Widgetar och påminnelser som sparar tid"},
         "Ladda ner %1 och kom igång i dag.",
         {"Nytt i %1: en tydligare översikt och snabbare sökning. Testa i dag!",
          "Gör mer med %1, nu med widgetar och smartare påminnelser."},
         {"• Snabbare sökning\n• Tydligare översikt\n• Buggfixar och förbättringar",
          "• Nya widgetar för hemskärmen\n• Smartare påminnelser\n• Förbättrad stabilitet"}},
        {"ja",
         {"計画・記録・共有をひとつに", "シンプルで速い、オフライン対応", "すべてを一か所に"},
         {"プランナー", "オフラインの相棒", "毎日のお供"},
         {{"計画", "plan"}, {"手帳", "planner"}, {"記録", "record"}, {"リマインダー", "reminder"}, {"リスト", "list"},
          {"メモ", "memo"}, {"カレンダー", "calendar"}, {"日記", "diary"}, {"ウィジェット", "widget"}, {"目標", "goal"},
          {"習慣", "habit"}, {"タスク", "task"}, {"整理", "organize"}, {"管理", "management"},
          {"オフライン", "offline"}, {"予定", "schedule"}, {"一覧", "overview"}, {"便利", "handy"}, {"同期", "sync"}},
         "%1は大切なことを一か所にまとめ、必要なときにすぐ使えます。",
         "すばやく計画し、予定を見失わず、オフラインでも使えます。",
         {"これからの予定がひと目でわかる", "オフラインで動作し、あとで同期", "時間を節約するウィジェットとリマインダー"},
         "今すぐ%1をダウンロードして始めましょう。",
         {"%1の新機能：見やすい一覧とすばやい検索。今すぐお試しください！",
          "%1でもっと効率的に。ウィジェットと賢いリマインダーに対応しました。"},
         {"• 検索が速くなりました\n• 一覧が見やすくなりました\n• 不具合の修正と改善",
          "• ホーム画面用の新しいウィジェット\n• より賢いリマインダー\n• 安定性の向上"}},
        {"ko",
         {"계획하고 기록하고 공유하세요", "간단하고 빠른 오프라인 앱", "모든 것을 한곳에"},
         {"플래너", "오프라인 도우미", "일상 도우미"},
         {{"플래너", "planner"}, {"계획", "plan"}, {"기록", "record"}, {"알림", "reminder"}, {"목록", "list"},
          {"메모", "memo"}, {"캘린더", "calendar"}, {"일기", "diary"}, {"위젯", "widget"}, {"목표", "goal"},
          {"습관", "habit"}, {"할일", "to-do"}, {"정리", "organize"}, {"관리", "management"},
          {"오프라인", "offline"}, {"일정", "schedule"}},
         "%1은 중요한 모든 것을 한곳에 모아 필요할 때 바로 보여 줍니다.",
         "더 빠르게 계획하고, 흐름을 놓치지 말고, 오프라인에서도 사용하세요.",
         {"다가오는 모든 일을 한눈에", "오프라인으로 작동하고 나중에 동기화", "시간을 아껴 주는 위젯과 알림"},
         "지금 %1을 다운로드하고 시작하세요.",
         {"%1의 새로운 기능: 더 깔끔한 개요와 더 빠른 검색. 지금 사용해 보세요!",
          "%1로 더 많은 일을 하세요. 이제 위젯과 더 똑똑한 알림을 지원합니다."},
         {"• 더 빠른 검색\n• 더 깔끔한 개요\n• 버그 수정 및 개선", "• 홈 화면용 새 위젯\n• 더 똑똑한 알림\n• 안정성 향상"}},
        {"zh",
         {"计划、记录、分享，一应俱全", "简单快速，离线可用", "一切尽在一处"},
         {"计划助手", "离线伙伴", "日常助手"},
         {{"计划", "plan"}, {"记录", "record"}, {"提醒", "reminder"}, {"清单", "checklist"}, {"笔记", "notes"},
          {"日历", "calendar"}, {"日记", "diary"}, {"小组件", "widget"}, {"目标", "goal"}, {"习惯", "habit"},
          {"任务", "task"}, {"整理", "organize"}, {"管理", "management"}, {"离线", "offline"}, {"日程", "schedule"},
          {"效率", "productivity"}, {"同步", "sync"}},
         "%1把重要的一切集中在一处，随时可用。",
         "更快地计划，保持节奏，离线也能用。",
         {"即将到来的一切一目了然", "离线可用，联网后自动同步", "节省时间的小组件和提醒"},
         "立即下载%1，今天就开始。",
         {"%1全新上线：更清晰的概览和更快的搜索。立即体验！", "用%1完成更多事情，现已支持小组件和更智能的提醒。"},
         {"• 搜索更快\n• 概览更清晰\n• 错误修复和改进", "• 全新主屏幕小组件\n• 更智能的提醒\n• 稳定性提升"}},
        {"ru",
         {"Планы, заметки и напоминания", "Просто, быстро и офлайн", "Всё в одном месте"},
         {"Планировщик", "Офлайн-помощник", "На каждый день"},
         {{"планировщик", "planner"}, {"ежедневник", "daily planner"}, {"напоминание", "reminder"},
          {"список", "list"}, {"заметки", "notes"}, {"календарь", "calendar"}, {"дневник", "diary"},
          {"виджет", "widget"}, {"цели", "goals"}, {"привычки", "habits"}, {"задачи", "tasks"},
          {"офлайн", "offline"}},
         "%1 хранит всё важное в одном месте, и оно всегда под рукой.",
         "Планируйте быстрее, не сбивайтесь с курса и работайте офлайн.",
         {"Понятный обзор всего, что предстоит", "Работает офлайн и синхронизируется позже",
          "Виджеты и напоминания, которые экономят время"},
         "Скачайте %1 и начните уже сегодня.",
         {"Новое в %1: понятный обзор и быстрый поиск. Попробуйте сегодня!",
          "Успевайте больше с %1: теперь с виджетами и умными напоминаниями."},
         {"• Более быстрый поиск\n• Понятный обзор\n• Исправления ошибок и улучшения",
          "• Новые виджеты для главного экрана\n• Умные напоминания\n• Повышенная стабильность"}},
    };
    return all;
}

// Decoding comes before measuring: the caps for titles and keywords count QString's UTF-16 units,
// not bytes. "übersicht" counts 9 this way, while its UTF-8 form takes 10 bytes.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Wraps round, so a prompt may ask for more variants than the table has: with three entries, index
// 4 gives entry 1. An empty list would mean a division by zero, and a negative index could leave a
// negative remainder for at().
template <typename T>
const T& pick(const QList<T>& list, int index)
{
    return list.at(index % list.size());
}

// The texts of the locale's language ("pt-BR" → "pt", "zh-Hans" → "zh"), English for any other.
const Phrases& phrasesFor(const QString& locale)
{
    // Cuts at the first hyphen and then at the first underscore, so "pt-BR" and "pt_BR" both give
    // "pt". An empty locale matches no entry and ends up as English.
    const QString language = locale.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    for (const Phrases& phrases : languages()) {
        if (language == QLatin1String(phrases.language))
            return phrases;
    }
    return languages().first();
}

// Returns a group of the first match. With MultilineOption "^" and "$" match at the ends of each
// line, so a pattern can pick one line out of a long prompt. No match gives an empty string, which
// the callers take as "no such line".
QString captured(const QString& text, const QString& pattern, int group = 1)
{
    const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
    return re.match(text).captured(group);
}

// Every prompt names the app on its first line, as "App name: …" or "App: …" (then perhaps its bundle id).
QString appName(const QString& user)
{
    QString name = captured(user, QStringLiteral("^App name: (.*)$"));
    if (name.isEmpty()) {
        name = captured(user, QStringLiteral("^App: (.*)$"));
        // Takes off one bracketed word without spaces at the end: "Trip Notes (com.example.trips)"
        // becomes "Trip Notes", while "Trip Notes (for two)" stays whole.
        name.remove(QRegularExpression(QStringLiteral(" \\([^()\\s]+\\)$")));  // the bundle id
    }
    return name.trimmed().isEmpty() ? QStringLiteral("This app") : name.trimmed();
}

// Takes the code up to the first white space, so "Target locale: pt-BR (Portuguese)" gives
// "pt-BR". A prompt without the line gives an empty string, and phrasesFor then answers in
// English.
QString targetLocale(const QString& user)
{
    return captured(user, QStringLiteral("^Target locale: (\\S+)"));
}

// Title variant `index`: the app's name, then its name with a tail while that fits the 30-character cap.
QString title(const Phrases& p, const QString& name, int index)
{
    if (index == 0)
        return name.left(30);
    // Index 1 takes the first tail. "Trip Notes" becomes "Trip Notes: Plan & Track" with 10 + 2 +
    // 12 = 24 characters, which fits. A name of 20 characters would come to 34, so the title is
    // then just "Plan & Track".
    const QString withTail = name + QStringLiteral(": ") + text(pick(p.titleTails, index - 1));
    return withTail.size() <= 30 ? withTail : text(pick(p.titleTails, index - 1));
}

// As many of the language's terms as fit the 100-character field, joined without spaces, from term `index` on.
QString keywordField(const Phrases& p, int index)
{
    QString field;
    for (qsizetype i = 0; i < p.keywords.size(); ++i) {
        // pick wraps round and the loop runs once per entry, so a start in the middle goes on at
        // the top of the list and no entry is taken twice.
        const QString term = text(pick(p.keywords, int(index + i)).native);
        // The 1 is for the comma. In English from index 0 the field has 94 characters after
        // "goals"; "habit" makes 94 + 1 + 5 = 100 and still fits, then "calendar" would make 109
        // and ends the loop. Shorter terms further on are not tried.
        if (field.size() + 1 + term.size() > 100)
            break;
        field += (field.isEmpty() ? QString() : QStringLiteral(",")) + term;
    }
    return field;
}

// Joins hook, benefit, bullets and closing with blank lines. Only the bullets change with the
// index, by rotation: index 1 gives entries 1, 2 and 0, and with three bullets index 3 equals
// index 0.
QString description(const Phrases& p, const QString& name, int index)
{
    QStringList bullets;
    for (qsizetype i = 0; i < p.bullets.size(); ++i)
        bullets << QStringLiteral("• ") + text(pick(p.bullets, int(index + i)));
    return text(p.hook).arg(name) + QStringLiteral("\n\n") + text(p.benefit) + QStringLiteral("\n\n")
        + bullets.join(u'\n') + QStringLiteral("\n\n") + text(p.closing).arg(name);
}

// A third variant of each: the benefit line as a promotional text, the second notes with the first's last item.
QString promo(const Phrases& p, const QString& name, int index)
{
    // Index 0 and 1 give the two promos, 2 the benefit line, and 3 the first promo again. The
    // benefit line has no place for the name, so it goes without arg.
    return index % 3 == 2 ? text(p.benefit) : text(pick(p.promos, index % 3)).arg(name);
}

QString whatsNew(const Phrases& p, int index)
{
    // section with -1 returns the text after the last line break. In English the third variant is
    // the three items of entry 1 followed by "• Bug fixes and improvements" from entry 0.
    if (index % 3 == 2)
        return text(p.whatsNew.at(1)) + u'\n' + text(p.whatsNew.at(0)).section(u'\n', -1);
    return text(pick(p.whatsNew, index % 3));
}

// QJsonObject keeps its keys sorted, so an answer lists them by name and not in the order the
// builders write them.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Title variant 1 is used because it carries a tail; the other fields take their first variant.
// listingDraftJson writes the same six keys, so the two have to change together.
QJsonObject listing(const QString& locale, const QString& name)
{
    const Phrases& p = phrasesFor(locale);
    return QJsonObject{{QStringLiteral("title"), title(p, name, 1)},
                       {QStringLiteral("subtitle"), text(p.subtitles.first())},
                       {QStringLiteral("keywords"), keywordField(p, 0)},
                       {QStringLiteral("description"), description(p, name, 0)},
                       {QStringLiteral("promoText"), promo(p, name, 0)},
                       {QStringLiteral("whatsNew"), whatsNew(p, 0)}};
}

// The source listing a translation prompt quotes after `marker`, pretty-printed up to its closing brace.
QJsonObject quotedSource(const QString& user, const QString& marker)
{
    const qsizetype start = user.indexOf(marker);
    // In pretty-printed JSON the inner closing braces are indented and line breaks within strings
    // are escaped, so the first line that starts with "}" closes the outer object. end is -1 when
    // either the marker or the brace isn't found.
    const qsizetype end = start < 0 ? -1 : user.indexOf(QStringLiteral("\n}"), start);
    if (end < 0)
        return {};
    // Parsing starts right behind the marker, and end + 2 takes in the line break and the brace.
    // Text that doesn't parse gives an empty object, just as an absent marker does.
    const qsizetype open = start + marker.size();
    return QJsonDocument::fromJson(user.mid(open, end + 2 - open).toUtf8()).object();
}

// Builds variants 0 to count - 1; a count of 0 gives an empty answer. A field name not listed here
// is treated as whatsNew, so the pattern in plausibleReply decides which names get this far.
QString variants(const QString& field, int count, const QString& locale, const QString& name)
{
    const Phrases& p = phrasesFor(locale);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        // For keywords each variant starts three terms further on: in English variant 1 starts
        // with "offline", and variant 5 reaches index 15, which wraps to 0. Where the whole list
        // fits the field, as in Japanese, variants differ only in the order of the terms.
        if (field == u"title")
            out << title(p, name, i);
        else if (field == u"subtitle")
            out << text(pick(p.subtitles, i));
        else if (field == u"keywords" || field == u"keyword-field")
            out << keywordField(p, i * 3);
        else if (field == u"promoText")
            out << promo(p, name, i);
        else if (field == u"description")
            out << description(p, name, i);
        else
            out << whatsNew(p, i);
    }
    // Long texts are told apart by the marker the prompt asks for; short ones are one a line.
    const bool longText = field == u"description" || field == u"whatsNew";
    return out.join(longText ? QStringLiteral("\n---VARIANT---\n") : QStringLiteral("\n"));
}

// Reads the terms from the "- " lines of the prompt and maps each, spelled as it stands there, to
// its English meaning. The target locale isn't looked at: a term is searched for in the whole
// table. A term listed twice gives one entry.
QString glosses(const QString& user)
{
    // Stops before the closing instructions, so that a list in them is not read as terms. If those
    // words don't occur, end is -1 and left(-1) returns the whole text.
    const qsizetype end = user.indexOf(QStringLiteral("\n\nReturn JSON only"));
    QJsonObject translations;
    static const QRegularExpression item(QStringLiteral("^- (.+)$"), QRegularExpression::MultilineOption);
    for (auto it = item.globalMatch(user.left(end)); it.hasNext();) {
        const QString term = it.next().captured(1);
        QString gloss = term.toLower();  // an English term or a brand means itself
        // There is no break after a hit, so the last language that has the term decides. "agenda"
        // is "planner" in Spanish, Italian and Portuguese, but Dutch comes later and makes it
        // "diary".
        for (const Phrases& p : languages()) {
            for (const Term& t : p.keywords) {
                if (term.compare(text(t.native), Qt::CaseInsensitive) == 0)
                    gloss = text(t.english);
            }
        }
        translations.insert(term, gloss);
    }
    return compact(QJsonObject{{QStringLiteral("translations"), translations}});
}

} // namespace

// The kinds are tested from top to bottom, and the first whose words occur in the prompt wins. A
// new kind whose prompts also contain the words of an earlier one has to be tested before it. The
// system message is not looked at.
std::optional<QString> plausibleReply(const CapturedChat& chat)
{
    const QString user = chat.user();
    const QString locale = targetLocale(user);
    const QString name = appName(user);

    if (user.contains(QStringLiteral("Return JSON only: {\"translations\"")))
        return glosses(user);

    if (user.contains(QStringLiteral("Source Play listing (JSON):"))) {
        const QJsonObject source = quotedSource(user, QStringLiteral("Source Play listing (JSON):\n"));
        const Phrases& p = phrasesFor(locale);
        // The source serves only for its video address. If it has none, or can't be parsed, the
        // fourth key is still written, with an empty string.
        return compact(QJsonObject{{QStringLiteral("title"), title(p, name, 1)},
                                   {QStringLiteral("shortDescription"), text(p.benefit)},
                                   {QStringLiteral("fullDescription"), description(p, name, 0)},
                                   {QStringLiteral("videoUrl"), source.value(QStringLiteral("videoUrl")).toString()}});
    }

    // A translation of an App Store listing and a whole-listing draft answer in the same six keys.
    if (user.contains(QStringLiteral("Source draft (JSON):"))
        || user.contains(QStringLiteral("Return ONE JSON object with the six keys")))
        return compact(listing(locale, name));

    if (user.contains(QStringLiteral("Source \"What's New\":"))) {
        // Prose stays prose: a source without bullets gets the first item alone.
        const QString notes = whatsNew(phrasesFor(locale), 0);
        // "[\s\S]" matches line breaks too, which "." does not, so notes of several lines are
        // taken whole; the lazy "*?" ends them at the first line that is just "---". Without a
        // match source is empty, and the answer is prose.
        const QString source = captured(user, QStringLiteral("Source \"What's New\":\n---\n([\\s\\S]*?)\n---\n"));
        if (source.contains(QStringLiteral("• ")) || source.contains(QStringLiteral("- ")))
            return notes;
        // Takes the first line without its bullet and space: in English "• Faster search" becomes
        // "Faster search".
        return notes.section(u'\n', 0, 0).mid(2);
    }

    // Group 1 is the count and group 2 the field: "Generate 3 title variants in " asks variants
    // for three titles. The last "s" is optional, for a count of 1. A number too large for int
    // makes toInt return 0, and so an empty answer.
    static const QRegularExpression variantRequest(
        QStringLiteral("Generate (\\d+) (?:complete )?(title|subtitle|keywords|keyword-field|description|promoText|"
                       "whatsNew) variants? in "));
    if (const QRegularExpressionMatch m = variantRequest.match(user); m.hasMatch())
        return variants(m.captured(2), m.captured(1).toInt(), locale, name);

    // Not an error: the route then leaves the chat to a later route or to the default answer.
    return std::nullopt;
}

void answerEveryPromptKind(FakeOpenRouter& openRouter)
{
    // The handler captures nothing, so it can be kept after this call returns. chat.model goes
    // along so that the reply can name the model that was asked for.
    openRouter.answerChats([](const CapturedChat& chat) -> std::optional<Reply> {
        const std::optional<QString> reply = plausibleReply(chat);
        if (!reply)
            return std::nullopt;
        return FakeOpenRouter::chatReply(ChatAnswer(*reply), chat.model);
    });
}

} // namespace fake
