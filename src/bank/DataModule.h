#pragma once
#include <QObject>

#include "bank/Connection.h"
#include "bank/Dataset.h"

// The connection and its datasets. Everything is closed when the module is created.
class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject* parent = nullptr);

    Connection* ADOConnection1;
    Dataset* ADOQuery1;   // the whole bank: practice and exam
    Dataset* ADODataSet1; // carried along; no operation uses it
    Dataset* ADOTable1;   // right-answer lookups when a paper is scored
    Dataset* ADOQuery2;   // the error-book list and every counter update

    // Opens the connection and ADOQuery1, ADOTable1, ADOQuery2 in that order, and checks that
    // the bank has the table and columns the program reads. Throws DbError.
    void openAll();

    // The error-book statements go through ADOQuery2: close it, replace its text, open or execute.
    void runOnQuery2(const QString& statement, bool isSelect);

    static const QStringList& requiredColumns();
};
