#include "bank/DataModule.h"

#include "bank/DbError.h"

DataModule::DataModule(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DataModule2"));
    ADOConnection1 = new Connection(QStringLiteral("ADOConnection1"), this);
    ADOQuery1 = new Dataset(QStringLiteral("ADOQuery1"), Dataset::Kind::Query, this);
    ADOQuery1->setSql(QStringLiteral("select * from Question"));
    ADODataSet1 = new Dataset(QStringLiteral("ADODataSet1"), Dataset::Kind::Query, this);
    ADOTable1 = new Dataset(QStringLiteral("ADOTable1"), Dataset::Kind::Table, this);
    ADOTable1->setSql(QStringLiteral("Question"));
    ADOQuery2 = new Dataset(QStringLiteral("ADOQuery2"), Dataset::Kind::Query, this);
    ADOQuery2->setSql(QStringLiteral("select * from question"));
    for (Dataset* d : {ADOQuery1, ADODataSet1, ADOTable1, ADOQuery2})
        d->setConnection(ADOConnection1);
}

const QStringList& DataModule::requiredColumns() {
    static const QStringList columns{QStringLiteral("QuestionID"), QStringLiteral("Question"), QStringLiteral("Ans1"),
                                     QStringLiteral("Ans2"),       QStringLiteral("Ans3"),     QStringLiteral("Ans4"),
                                     QStringLiteral("RightAns"),   QStringLiteral("picture"),  QStringLiteral("Error")};
    return columns;
}

void DataModule::openAll() {
    ADOConnection1->open();
    ADOQuery1->open();
    // All three read the whole question table at the same moment: one copy of the rows serves them.
    ADOTable1->openLike(*ADOQuery1);
    ADOQuery2->openLike(*ADOQuery1);
    for (const QString& column : requiredColumns())
        if (!ADOQuery1->hasField(column))
            throw DbError(QStringLiteral("The table Question has no column %1.").arg(column));
}

void DataModule::runOnQuery2(const QString& statement, bool isSelect) {
    if (ADOQuery2->isOpen())
        ADOQuery2->close();
    ADOQuery2->setSql(statement);
    if (isSelect)
        ADOQuery2->open();
    else
        ADOQuery2->execSql();
}
