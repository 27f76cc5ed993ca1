/*
 * Lists ringtones without keeping a row itself: the view owns a small model whose counts and cells
 * are fetched from the data source's callbacks whenever Qt asks. Setting a source or reloading
 * resets that model, which makes the view ask for everything again. Selection travels the other
 * way, from Qt's selection model to selectionDidChange().
 */
#include "app/window/RingtoneTableView.h"

#include <QHeaderView>
#include <QItemSelectionModel>

RingtoneTableView::RingtoneTableView(QWidget* parent) : QTableView(parent), m_model(this)
{
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all sections, which would otherwise put the name column back to
    // fitting its contents.
    horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    verticalHeader()->hide();
    // setModel() gives the view a new selection model, so this connection must come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit selectionDidChange(); });
}

void RingtoneTableView::setDataSource(DataSource source)
{
    m_model.source = std::move(source);
    reloadData();
}

void RingtoneTableView::reloadData()
{
    m_model.reset();
}

int RingtoneTableView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int RingtoneTableView::Model::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children. An unset callback counts as
    // an empty list.
    return parent.isValid() || !source.numberOfRows ? 0 : source.numberOfRows();
}

int RingtoneTableView::Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RingtoneTableView::Model::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    if (index.column() == NameColumn)
        return source.objectValue ? source.objectValue(index.row()) : QVariant();
    return source.detailValue ? source.detailValue(index.row(), index.column()) : QVariant();
}

QVariant RingtoneTableView::Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case NameColumn:
        return RingtoneTableView::tr("Ringtone");
    case KindColumn:
        return RingtoneTableView::tr("Kind");
    case LengthColumn:
        return RingtoneTableView::tr("Length");
    default:
        return {};
    }
}

void RingtoneTableView::Model::reset()
{
    beginResetModel();
    endResetModel();
}
