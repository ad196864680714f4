#pragma once

#include "platform/system/UserFacingError.h"

#include <QString>

// The one error type of the object store. description() is a whole sentence that can be shown to the user.
class StoreError : public UserFacingError {
public:
    enum class Kind {
        Unreadable,    // the file is not a database, or it is damaged
        Incompatible,  // a database, but not one of ours or of another schema version
        Newer,         // one of our stores, written by a newer version of the program: not damaged
        Busy,          // another connection holds the database; never a reason to move the file aside
        InUse,         // another running copy of the program holds this data folder
        Duplicate,     // a second record with a taken unique value
        Invalid,       // a value the store could not give back: a number that is not finite, an empty unique value
        Failed,        // any other failure (input/output, a refused write, a full disk)
    };

    StoreError(Kind kind, QString description);

    Kind kind() const { return m_kind; }
    QString description() const override { return m_description; }

    // Whether the file cannot be read as our store, which is the only reason to move it aside.
    bool isUnusableStore() const
    {
        return m_kind == Kind::Unreadable || m_kind == Kind::Incompatible || m_kind == Kind::Newer;
    }

private:
    Kind m_kind;
    QString m_description;
};
