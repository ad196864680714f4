#pragma once

#include <QString>

#include <exception>

// What the sync and push runs show for a failure they caught, in one place so that every run words the same
// error the same way.
namespace failuretext {

// The error's own description: for every UserFacingError (the clients', the store's, the push's) its
// description(); for any other std::exception its what(). `whenNone` when the error carries no text at all
// (or there is no error).
QString of(const std::exception_ptr& error, const QString& whenNone = {});
// What a log line may say of the error: a UserFacingError's cause(), never its description, which may quote an
// answer's body; for any other std::exception its what().
QString cause(const std::exception_ptr& error);

} // namespace failuretext
