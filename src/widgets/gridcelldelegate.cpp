#include "widgets/gridcelldelegate.h"

#include "platform/errors.h"
#include "widgets/errorbox.h"
#include "widgets/griddateeditor.h"
#include "widgets/newitemrowmodel.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>

namespace hb::widgets {

namespace {

const char* const ShownText = "hbShownText"; // what the editor showed when it opened

NewItemRowModel* rowModel(const QModelIndex& index) {
    return qobject_cast<NewItemRowModel*>(const_cast<QAbstractItemModel*>(index.model()));
}

QString editText(const data::Field* field, const QVariant& value) {
    if (value.isNull())
        return {};
    if (field && field->type() == data::FieldType::DateTime) {
        const QDateTime when = value.toDateTime();
        const QString date = when.date().toString(QString::fromLatin1(GridDateEditor::DateFormat));
        return when.time() == QTime(0, 0) ? date
                                          : date + when.toString(QStringLiteral(" HH:mm:ss"));
    }
    return value.toString();
}

bool isCommitKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
           key == Qt::Key_Enter;
}

} // namespace

GridCellDelegate::GridCellDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), m_view(view) {}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    const NewItemRowModel* model = rowModel(index);
    const data::Field* field = model ? model->fieldOf(index.column()) : nullptr;
    QLineEdit* editor = nullptr;
    if (field && field->type() == data::FieldType::DateTime) {
        editor = new GridDateEditor(parent);
    } else {
        editor = new QLineEdit(parent);
        if (field && field->type() == data::FieldType::Text && field->size() > 0)
            editor->setMaxLength(field->size());
    }
    editor->setFrame(false);
    return editor;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = qobject_cast<QLineEdit*>(editor);
    if (!box)
        return;
    const NewItemRowModel* model = rowModel(index);
    const QString text =
        editText(model ? model->fieldOf(index.column()) : nullptr, index.data(Qt::EditRole));
    box->setText(text);
    box->setProperty(ShownText, text);
}

void GridCellDelegate::writeEditor(QWidget* editor, NewItemRowModel& model,
                                   const QModelIndex& index) const {
    auto* box = qobject_cast<QLineEdit*>(editor);
    if (!box || box->text() == box->property(ShownText).toString())
        return;
    model.writeValue(index, box->text());
    box->setProperty(ShownText, box->text());
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    auto* rows = qobject_cast<NewItemRowModel*>(model);
    if (!rows)
        return;
    try {
        writeEditor(editor, *rows, index);
    } catch (const Error& error) {
        m_refusal = Refusal{index, qobject_cast<QLineEdit*>(editor)->text()};
        showErrorBox(error.text());
    }
}

std::optional<GridCellDelegate::Refusal> GridCellDelegate::takeRefusal() {
    return std::exchange(m_refusal, std::nullopt);
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the focused cell is drawn highlighted, not its whole row.
    option->state.setFlag(QStyle::State_Selected, index == m_view->currentIndex());
}

bool GridCellDelegate::eventFilter(QObject* object, QEvent* event) {
    // A value the field would refuse keeps the editor open on Tab and Enter.
    auto* box = qobject_cast<QLineEdit*>(object);
    if (box && isCommitKey(event)) {
        const NewItemRowModel* model = rowModel(m_view->currentIndex());
        const data::Field* field =
            model ? model->fieldOf(m_view->currentIndex().column()) : nullptr;
        if (field && box->text() != box->property(ShownText).toString()) {
            try {
                field->convert(box->text());
            } catch (const Error& error) {
                showErrorBox(error.text());
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace hb::widgets
