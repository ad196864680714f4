#include "model/records/MetadataSnapshot.h"

#include "model/FieldVisitor.h"
#include "model/records/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

using Member = QString LocalizationSnapshotPayload::*;

struct Key {
    const char* name;
    Member member;
};

const Key kKeys[] = {
    {"locale", &LocalizationSnapshotPayload::locale},
    {"title", &LocalizationSnapshotPayload::title},
    {"subtitle", &LocalizationSnapshotPayload::subtitle},
    {"keywords", &LocalizationSnapshotPayload::keywords},
    {"appDescription", &LocalizationSnapshotPayload::appDescription},
    {"promoText", &LocalizationSnapshotPayload::promoText},
    {"whatsNew", &LocalizationSnapshotPayload::whatsNew},
    {"privacyPolicyUrl", &LocalizationSnapshotPayload::privacyPolicyUrl},
    {"marketingUrl", &LocalizationSnapshotPayload::marketingUrl},
    {"supportUrl", &LocalizationSnapshotPayload::supportUrl},
};

// Reads the payload text as encodePayloads writes it, straight from its UTF-16 units: a restore reads every text
// of every locale, and a round trip through UTF-8 and a JSON document costs more than the restore's writes.
// Anything outside that narrow form (a member missing, unknown or repeated, a value that is not a string, an
// escape it never writes, a code point a UTF-8 round trip could alter) is left to the JSON parser, whose reading
// stays the one that counts.
class WrittenForm {
public:
    explicit WrittenForm(QStringView text)
        : m_p(text.data())
        , m_end(text.data() + text.size())
    {
    }

    std::optional<QList<LocalizationSnapshotPayload>> read()
    {
        QList<LocalizationSnapshotPayload> list;
        skipSpace();
        if (!take(u'['))
            return std::nullopt;
        skipSpace();
        if (!take(u']')) {
            do {
                skipSpace();
                LocalizationSnapshotPayload p;
                if (!readObject(p))
                    return std::nullopt;
                list.append(std::move(p));
                skipSpace();
            } while (take(u','));
            if (!take(u']'))
                return std::nullopt;
        }
        skipSpace();
        if (m_p != m_end)
            return std::nullopt;
        return list;
    }

private:
    bool readObject(LocalizationSnapshotPayload& p)
    {
        if (!take(u'{'))
            return false;
        unsigned seen = 0;
        QString key;
        do {
            skipSpace();
            if (!readString(key))
                return false;
            const Key* k = std::find_if(std::begin(kKeys), std::end(kKeys),
                                        [&key](const Key& candidate) { return key == QLatin1String(candidate.name); });
            if (k == std::end(kKeys))
                return false;
            const unsigned bit = 1u << (k - std::begin(kKeys));
            if (seen & bit)
                return false;
            seen |= bit;
            skipSpace();
            if (!take(u':'))
                return false;
            skipSpace();
            if (!readString(p.*k->member))
                return false;
            skipSpace();
        } while (take(u','));
        return take(u'}') && seen == (1u << std::size(kKeys)) - 1;
    }

    bool readString(QString& out)
    {
        if (!take(u'"'))
            return false;
        out.clear();
        const QChar* run = m_p;
        while (m_p != m_end) {
            const char16_t c = m_p->unicode();
            if (c == u'"') {
                out.append(run, m_p - run);
                ++m_p;
                return true;
            }
            if (c == u'\\') {
                out.append(run, m_p - run);
                if (!readEscape(out))
                    return false;
                run = m_p;
                continue;
            }
            if (c < 0x20 || isNonCharacter(c))
                return false;
            if (QChar::isSurrogate(c)) {
                // Only a whole pair: a lone half would not survive the JSON parser's UTF-8 unchanged.
                if (!QChar::isHighSurrogate(c) || m_end - m_p < 2 || !m_p[1].isLowSurrogate()
                    || isNonCharacter(QChar::surrogateToUcs4(c, m_p[1].unicode())))
                    return false;
                ++m_p;
            }
            ++m_p;
        }
        return false;
    }

    // The escapes encodePayloads writes: the two-character ones, and six characters for the other ASCII controls
    // (any ASCII code is taken).
    bool readEscape(QString& out)
    {
        if (m_end - m_p < 2)
            return false;
        const char16_t c = m_p[1].unicode();
        m_p += 2;
        switch (c) {
        case u'"': out += u'"'; return true;
        case u'\\': out += u'\\'; return true;
        case u'/': out += u'/'; return true;
        case u'b': out += u'\b'; return true;
        case u'f': out += u'\f'; return true;
        case u'n': out += u'\n'; return true;
        case u'r': out += u'\r'; return true;
        case u't': out += u'\t'; return true;
        case u'u': break;
        default: return false;
        }
        if (m_end - m_p < 4)
            return false;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_p[i].unicode());
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        if (value >= 0x80)
            return false;
        m_p += 4;
        out += QChar(char16_t(value));
        return true;
    }

    static int hexValue(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }
    static bool isNonCharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == u' ' || *m_p == u'\t' || *m_p == u'\n' || *m_p == u'\r'))
            ++m_p;
    }
    bool take(char16_t c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    const QChar* m_p;
    const QChar* m_end;
};

} // namespace

MetadataSnapshot::MetadataSnapshot(const QString& name, const QString& appAscId,
                                   const QList<LocalizationSnapshotPayload>& payloads, const QDateTime& createdAt)
    : m_name(name)
    , m_appAscId(appAscId)
    , m_createdAt(createdAt)
    , m_payloadJSON(encodePayloads(payloads))
    , m_made(payloads)
    , m_madeText(m_payloadJSON)
{
}

QList<LocalizationSnapshotPayload> MetadataSnapshot::decodedPayloads() const
{
    // A restore right after its capture reads back a text of hundreds of kilobytes it has just written. The
    // share held in m_madeText keeps its buffer alive, so no other string can sit at the same address.
    if (m_madeText.constData() == m_payloadJSON.constData() && m_madeText.size() == m_payloadJSON.size())
        return m_made;
    return payloads(m_payloadJSON);
}

void MetadataSnapshot::visitFields(FieldVisitor& v)
{
    v.field("name", m_name);
    v.field("appAscId", m_appAscId);
    v.field("createdAt", m_createdAt);
    v.field("payloadJSON", m_payloadJSON);
}

QString MetadataSnapshot::encodePayloads(const QList<LocalizationSnapshotPayload>& payloads)
{
    // Written into one string sized exactly up front: a payload holds every text of every locale, descriptions
    // of thousands of characters among them, and a string that outgrows its reservation is copied as it grows.
    qsizetype size = 2 + std::max<qsizetype>(payloads.size() - 1, 0);
    for (const LocalizationSnapshotPayload& p : payloads) {
        size += 2 + qsizetype(std::size(kKeys)) - 1;
        for (const Key& k : kKeys)
            size += qsizetype(qstrlen(k.name)) + 3 + jsontext::quotedSize(p.*k.member);
    }
    QString out;
    out.reserve(size);
    out += u'[';
    for (qsizetype i = 0; i < payloads.size(); ++i) {
        if (i > 0)
            out += u',';
        out += u'{';
        bool first = true;
        for (const Key& k : kKeys) {
            if (!first)
                out += u',';
            first = false;
            jsontext::appendQuoted(out, QString::fromLatin1(k.name));
            out += u':';
            jsontext::appendQuoted(out, payloads[i].*k.member);
        }
        out += u'}';
    }
    out += u']';
    return out;
}

QList<LocalizationSnapshotPayload> MetadataSnapshot::payloads(const QString& payloadJSON)
{
    if (std::optional<QList<LocalizationSnapshotPayload>> written = WrittenForm(payloadJSON).read())
        return *std::move(written);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payloadJSON.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QList<LocalizationSnapshotPayload> list;
    for (const QJsonValue& element : doc.array()) {
        if (!element.isObject())
            return {};
        const QJsonObject object = element.toObject();
        LocalizationSnapshotPayload p;
        for (const Key& k : kKeys) {
            const QJsonValue v = object.value(QLatin1String(k.name));
            if (!v.isString())
                return {};
            p.*k.member = v.toString();
        }
        list.append(p);
    }
    return list;
}
