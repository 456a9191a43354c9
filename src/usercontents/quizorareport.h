/*
 * Carries a test's report and result as plain strings, together with the issue, page and area they
 * belong to. The values are given once, at construction, and read through getters that return
 * copies.
 */
#pragma once

#include "usercontents/synchronizable.h"

// The stored report of a digital test.
class QuizoraReport : public Synchronizable
{
public:
    // The first six arguments are all strings, so a swapped pair still compiles; keep to this
    // order.
    QuizoraReport(QString report, QString syncId, QString issueCode, QString pageId, QString areaId, QString result,
                  QVariantMap syncData);

    QString reservedText() override { return QString(); }
    void reservedHookA() override {}
    void reservedHookB() override {}

    QString getReport() const { return report; }
    QString getIssueCode() const { return issueCode; }
    QString getPageId() const { return pageId; }
    QString getAreaId() const { return areaId; }
    QString getResult() const { return result; }

private:
    QString report;
    QString issueCode;
    QString pageId;
    QString areaId;
    QString result;
};
