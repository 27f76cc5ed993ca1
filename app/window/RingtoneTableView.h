#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>

// The ringtone manager's list: each ringtone's name, kind and length. Its rows come from a data source (the
// manager's controller) through a small model that asks it on every read, so a reload shows the list as the
// source holds it now.
class RingtoneTableView : public QTableView
{
    Q_OBJECT
public:
    struct DataSource {
        std::function<int()> numberOfRows;
        std::function<QVariant(int row)> objectValue;
        // Column 1 (kind) and 2 (length) of a row.
        std::function<QVariant(int row, int column)> detailValue;
    };
    enum Column { NameColumn, KindColumn, LengthColumn, ColumnCount };

    explicit RingtoneTableView(QWidget* parent = nullptr);

    void setDataSource(DataSource source);
    // Reads every row again.
    void reloadData();
    // -1 when no row is selected.
    int selectedRow() const;

signals:
    void selectionDidChange();

private:
    class Model : public QAbstractTableModel
    {
    public:
        DataSource source;
        using QAbstractTableModel::QAbstractTableModel;
        int rowCount(const QModelIndex& parent) const override;
        int columnCount(const QModelIndex& parent) const override;
        QVariant data(const QModelIndex& index, int role) const override;
        QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
        void reset();
    };

    Model m_model;
};
