#pragma once

#include "data/dataset.h"

#include <QObject>
#include <vector>

namespace hb::lang {
class MessageTable;
}

namespace hb::property {

class PropertyData;

// The property row's life: after every post the list is re-read and the table returns to the
// posted row; a delete asks first, then removes the property's tasks and the row together, and
// re-reads the list as well, as does a refresh of the table. Installs its handlers on PropertyTable
// for its own lifetime.
class PropertyLifecycle : public QObject {
    Q_OBJECT
public:
    PropertyLifecycle(PropertyData& data, const lang::MessageTable& messages,
                      QObject* parent = nullptr);

    // "Delete": a new, never-posted row is dropped without a question; otherwise the property
    // and its tasks go in one transaction, or nothing goes.
    void deleteProperty();

    void PropertyTableAfterPost(data::DataSet& table);
    void PropertyTableBeforeDelete(data::DataSet& table);

private:
    // Closes and reopens the list query, then returns the table to the row it stood on.
    void rereadList();

    PropertyData& m_data;
    const lang::MessageTable& m_messages;
    // Ends with this object; harmless when the window freed its datasets first.
    std::vector<data::DataSet::Event::Subscription> m_handlers;
};

} // namespace hb::property
