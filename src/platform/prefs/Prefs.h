#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <type_traits>

// The user-interface preferences, one QSettings file shared by every window. Each key is declared once in
// platform/PrefKeys.h with its exact name, its type and its default, so no call site spells a key or repeats
// a default.
namespace pref {

struct KeyBase {
    QString name;
    bool operator==(const KeyBase& other) const { return name == other.name; }
};

template <typename T>
struct Key : KeyBase {
    Key(const char* keyName, T fallback) : KeyBase{QString::fromLatin1(keyName)}, defaultValue(std::move(fallback)) {}
    T defaultValue;
};

} // namespace pref

// Writing the value a key already has (its default included, while the key is absent) writes nothing and
// emits nothing; a real change emits `changed` once, after the new value is readable. Main thread only.
class Prefs : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(Prefs)
public:
    explicit Prefs(QObject* parent = nullptr);

    template <typename T>
    T get(const pref::Key<T>& key) const
    {
        const QVariant stored = read(key.name);
        if (!stored.isValid() || !stored.canConvert<T>())
            return key.defaultValue;
        return stored.value<T>();
    }

    template <typename T>
    void set(const pref::Key<T>& key, const std::type_identity_t<T>& value)
    {
        if (get(key) == value)
            return;
        write(key.name, QVariant::fromValue(value));
        emit changed(key);
    }

signals:
    // `key` is one of the declared keys; compare it with `==`. Only valid during the emission.
    void changed(const pref::KeyBase& key);

private:
    QVariant read(const QString& name) const;
    void write(const QString& name, const QVariant& value);
};

// The process's preferences, the object every window and menu listens to. Created on first use; it belongs
// to the QCoreApplication.
Prefs& prefs();
