/*
 * A one-column, read-only table that stores no rows of its own. Its model asks the data source's
 * two callbacks for the count and the text whenever the view needs them, so after the data changes
 * the owner must call reloadData().
 */
#include "app/RingtoneTableView.h"

#include <QHeaderView>
#include <QItemSelectionModel>

RingtoneTableView::RingtoneTableView(QWidget* parent) : QTableView(parent), m_model(this)
{
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit selectionDidChange(); });
}

void RingtoneTableView::setDataSource(DataSource source)
{
    m_model.source = std::move(source);
    reloadData();
}

void RingtoneTableView::reloadData()
{
    // The reset makes the view ask for everything again; it also clears the selection, without
    // emitting selectionDidChange.
    m_model.reset();
}

int RingtoneTableView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int RingtoneTableView::Model::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children in a flat table; without a source the
    // table is empty.
    return parent.isValid() || !source.numberOfRows ? 0 : source.numberOfRows();
}

int RingtoneTableView::Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant RingtoneTableView::Model::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !source.objectValue)
        return {};
    return source.objectValue(index.row());
}

QVariant RingtoneTableView::Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0)
        return QStringLiteral("Ringtone");
    return {};
}

void RingtoneTableView::Model::reset()
{
    beginResetModel();
    endResetModel();
}
