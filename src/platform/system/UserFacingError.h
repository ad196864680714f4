#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The base of every error the program may show the user: each client's own error type, the store's and the
// push's. Code that explains a failure catches this one type instead of listing the kinds, so a new kind of
// error is worded right everywhere the moment it derives from here.
//
// - description(): the whole sentence the user sees, translated; services put it into their phase unchanged.
// - cause(): what the developer log may say about the failure (see Log.h): kinds, codes and names, never an
//   answer's body, a key or a token. The description, unless an error overrides it because its description
//   quotes something the log must not hold.
// - what(): the description in UTF-8, for code that knows only std::exception.
class UserFacingError : public std::exception {
public:
    virtual QString description() const = 0;
    virtual QString cause() const;
    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};
