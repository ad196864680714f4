#pragma once

#include "platform/http/Http.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class WorkStop;

// The road every request of a store client takes (App Store Connect, Google Play, Cloud Storage, sales reports), as
// the run's stop and a quit see it (platform/system/WorkStop.h, QuitWindDown.h). Cheap to copy.
//
// `cancel` aborts the exchange under way and `halt` lets none begin; which tokens a request gets is its client's to
// say (a read under a run's stop gets `readStop()` for both). A read changes nothing, whether or not it reached the
// store: it fails as one that was not sent, and is abandoned without a word. A change that cannot be taken back
// (`change` names it for the user) is announced to the run as on its way while its request is out; an answer 429
// says the store did not take it; and one abandoned after it went out is logged as one the store may have taken.
class StoreRoad {
public:
    // `component` names the client in the log; `store` names the store in its lines.
    StoreRoad(QString component, QString store);

    // A copy whose requests belong to the run `stop`.
    StoreRoad withStop(std::shared_ptr<WorkStop> stop) const;
    const std::shared_ptr<WorkStop>& stop() const { return m_stop; }
    // Cancelled once the run is stopped (null when the road has no run): a read's `cancel` and `halt`.
    http::Cancel readStop() const;

    // One exchange through `http`, as above. Throws http::TransportError and http::Cancelled as http::Client::send
    // does, but neither says that a read went out.
    QCoro::Task<http::Response> exchange(const http::Client& http, QNetworkRequest request, QByteArray method,
                                         QByteArray body, http::Cancel cancel, http::Cancel halt,
                                         QString change = {}) const;

private:
    QString m_component;
    QString m_store;
    std::shared_ptr<WorkStop> m_stop;
};
