/*
 * Turns a caught exception into text by rethrowing it and matching its type, with UserFacingError
 * tried first. of() lets the caller choose the fallback, while cause() has a fixed one.
 */
#include "sync/FailureText.h"

#include "platform/system/UserFacingError.h"

namespace failuretext {

namespace {

QString described(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}

} // namespace

QString cause(const std::exception_ptr& error)
{
    // `error` must hold an exception here: rethrowing a null pointer is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingError& e) {
        return e.cause();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("an unknown error");
}

QString of(const std::exception_ptr& error, const QString& whenNone)
{
    // Null is tested first because described() rethrows what it is given.
    const QString text = error ? described(error) : QString();
    return text.isEmpty() ? whenNone : text;
}

} // namespace failuretext
