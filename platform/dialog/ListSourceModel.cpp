#include "platform/dialog/ListSourceModel.h"

namespace lanvero {

ListSourceModel::ListSourceModel(const ControlModel& model, int controlId, RowImageProvider images,
                                 QObject* parent)
    : QAbstractTableModel(parent), model_(model), id_(controlId), images_(std::move(images)) {
    const ListSource* table = Table();
    rows_ = table ? table->RowCount() : 0;
    columns_ = model_.ColumnCount(id_);
}

int ListSourceModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent counts zero rows; otherwise views would see a
    // tree.
    return parent.isValid() ? 0 : rows_;
}

int ListSourceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant ListSourceModel::data(const QModelIndex& index, int role) const {
    const ListSource* table = Table();
    // Tests the source's current count, because rows_ can lag behind it until TableChanged runs.
    if (!table || !index.isValid() || index.row() >= table->RowCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(table->Text(index.row(), index.column()));
        case Qt::DecorationRole:
            if (index.column() != 0) return {};
            return RowImage(table->ImageIndex(index.row()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant ListSourceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(model_.ColumnHeader(id_, section));
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

Qt::ItemFlags ListSourceModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ListSourceModel::TableChanged(ListSource::Change change, int row) {
    const ListSource* table = Table();
    int count = table ? table->RowCount() : 0;
    // Only an append is signalled as an insertion: with rows_ at 5, row 5 and a new count of 6. An
    // insertion at row 2 falls through to the reset.
    if (change == ListSource::Change::RowInserted && row == rows_ && count == rows_ + 1) {
        beginInsertRows(QModelIndex(), row, row);
        rows_ = count;
        endInsertRows();
    } else if (change == ListSource::Change::RowChanged && count == rows_ && row >= 0 &&
               row < rows_) {
        if (columns_ > 0) emit dataChanged(index(row, 0), index(row, columns_ - 1));
    } else if (change == ListSource::Change::SelectionChanged && count == rows_) {
        // Selection is the view's business.
    } else {
        // Any count that disagrees with rows_ ends here, including a missing table, which counts
        // as 0 rows.
        beginResetModel();
        rows_ = count;
        endResetModel();
    }
}

void ListSourceModel::ColumnsChanged() {
    int count = model_.ColumnCount(id_);
    if (count == columns_) {
        if (count > 0) emit headerDataChanged(Qt::Horizontal, 0, count - 1);
        return;
    }
    beginResetModel();
    columns_ = count;
    endResetModel();
}

QPixmap ListSourceModel::RowImage(int image) const {
    if (!images_) return {};
    auto it = imageCache_.find(image);
    // Asks the provider once per image number; an empty pixmap is cached too.
    if (it == imageCache_.end()) it = imageCache_.emplace(image, images_(image)).first;
    return it->second;
}

}  // namespace lanvero
