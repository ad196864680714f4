#include "sync/FailureText.h"

#include "clients/asc/ASCError.h"
#include "clients/google/PlayJWTError.h"
#include "clients/google/PlayServiceAccountError.h"
#include "clients/play/PlayAPIError.h"
#include "model/StoreError.h"
#include "sync/push/PushFailure.h"

namespace failuretext {

namespace {

QString described(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PushFailure& e) {
        return e.description();
    } catch (const ASCError& e) {
        return e.description();
    } catch (const PlayAPIError& e) {
        return e.description();
    } catch (const PlayServiceAccountError& e) {
        return e.description();
    } catch (const PlayJWTError& e) {
        return e.description();
    } catch (const StoreError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}

} // namespace

QString of(const std::exception_ptr& error, const QString& whenNone)
{
    const QString text = error ? described(error) : QString();
    return text.isEmpty() ? whenNone : text;
}

} // namespace failuretext
