#include "widgets/gridcelldelegate.h"

#include "data/valuetext.h"
#include "platform/errors.h"
#include "widgets/errorbox.h"
#include "widgets/griddateeditor.h"
#include "widgets/newitemrowmodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>

namespace hb::widgets {

namespace {

const char* const ShownText = "hbShownText"; // what the editor showed when it opened

NewItemRowModel* rowModel(const QModelIndex& index) {
    return qobject_cast<NewItemRowModel*>(const_cast<QAbstractItemModel*>(index.model()));
}

QString editText(const data::Field* field, const QVariant& value) {
    if (!field)
        return value.toString();
    return data::displayText(field->type(), value);
}

// A key that writes the cell and leaves it: Tab, Enter, or a move to another row.
bool isLeavingKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<const QKeyEvent*>(event);
    if (press->modifiers() & Qt::AltModifier) // Alt+Down drops a date box's calendar
        return false;
    switch (press->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Swallows the rest of a click that tried to take the focus from a cell holding a refused
// value, so that the click does nothing; it goes once the events of that click are handled.
class ClickSwallower : public QObject {
public:
    ClickSwallower() {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
               type == QEvent::MouseButtonDblClick;
    }
};

} // namespace

GridCellDelegate::GridCellDelegate(QAbstractItemView* view)
    : GridItemDelegate(view), m_view(view) {}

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
        // The editor is closing: the grid opens it again with the refused text.
        m_refusal = Refusal{index, qobject_cast<QLineEdit*>(editor)->text()};
        report(error.text());
    }
}

void GridCellDelegate::report(const QString& text) const {
    // While the box is up the editor loses the focus to it; that is no leaving of the cell.
    const QScopedValueRollback reporting(m_reporting, true);
    showErrorBox(text);
}

std::optional<QString> GridCellDelegate::refusalOf(const QLineEdit& box) const {
    const NewItemRowModel* model = rowModel(m_view->currentIndex());
    const data::Field* field = model ? model->fieldOf(m_view->currentIndex().column()) : nullptr;
    if (!field || box.text() == box.property(ShownText).toString())
        return std::nullopt;
    try {
        field->convert(box.text());
    } catch (const Error& error) {
        return error.text();
    }
    return std::nullopt;
}

void GridCellDelegate::refuse(QLineEdit& box, const QString& text) {
    report(text);
    // The cell keeps the keyboard, its text selected for mending; Escape gives it up.
    box.activateWindow();
    box.setFocus(Qt::OtherFocusReason);
    box.selectAll();
}

std::optional<GridCellDelegate::Refusal> GridCellDelegate::takeRefusal() {
    return std::exchange(m_refusal, std::nullopt);
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    GridItemDelegate::initStyleOption(option, index);
    // Only the focused cell is drawn highlighted, not its whole row.
    option->state.setFlag(QStyle::State_Selected, index == m_view->currentIndex());
}

bool GridCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(object);
    if (!box)
        return GridItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::FocusOut && m_reporting)
        return true;
    // A value the field would refuse keeps the editor open, with one message.
    if (isLeavingKey(event)) {
        if (const std::optional<QString> refusal = refusalOf(*box)) {
            refuse(*box, *refusal);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut &&
               !box->isAncestorOf(QApplication::focusWidget())) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason) {
            if (const std::optional<QString> refusal = refusalOf(*box)) {
                // Another window taking the focus is no leaving: the cell waits as it is.
                if (reason != Qt::ActiveWindowFocusReason) {
                    refuse(*box, *refusal);
                    // After the box's own loop: the click is still to be delivered.
                    if (reason == Qt::MouseFocusReason)
                        new ClickSwallower;
                }
                return true;
            }
        }
    }
    return GridItemDelegate::eventFilter(object, event);
}

} // namespace hb::widgets
