#pragma once

#include "model/records/Storefront.h"
#include "ui/widgets/ShapeBox.h"
#include "workspace/PlatformCapabilities.h"

#include <QList>

#include <optional>

// One category's table in the capability matrix: a header row naming the two stores, then one row per
// capability with its title, its summary and each store's support. The current store's column is marked, and
// a row that store lacks is flagged in orange. Each row is one accessibility element with a spoken summary.
class CapabilityTable : public ShapeBox {
    Q_OBJECT
    Q_DISABLE_COPY(CapabilityTable)
public:
    static constexpr int kStoreColumnWidth = 160;

    CapabilityTable(const QList<platformcapabilities::Capability>& rows, std::optional<Storefront> current,
                    QWidget* parent = nullptr);

private:
    QWidget* buildHeader(std::optional<Storefront> current, bool roundBottom);
    QWidget* buildRow(const platformcapabilities::Capability& capability, std::optional<Storefront> current,
                      bool last);
    QWidget* buildStoreHeader(Storefront store, std::optional<Storefront> current, QWidget* parent);
    QWidget* buildSupportCell(const platformcapabilities::Support& support, Storefront store, bool current,
                              QWidget* parent);
};
