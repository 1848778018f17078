#pragma once

#include <QString>

struct AppContext;
class QWidget;

// Opening functions of the master-data lists. Each shows its list modally,
// positioned on the row with the key (the first row when none matches), and
// returns the key of the chosen row when the list was closed with "Elfogad"
// (select mode), else -1.
int OpenUnitList(AppContext& app, int key, bool selectMode, QWidget* parent = nullptr);
int OpenTableList(AppContext& app, int key, bool selectMode, QWidget* parent = nullptr);
// As OpenTableList; on success name receives the chosen table's name.
int OpenTableListNamed(AppContext& app, int key, bool selectMode, QString& name,
                       QWidget* parent = nullptr);
int OpenCategoryList(AppContext& app, int key, bool selectMode, QWidget* parent = nullptr);
int OpenWaiterList(AppContext& app, int key, bool selectMode, QWidget* parent = nullptr);
int OpenStornoReasonList(AppContext& app, int key, bool selectMode, QWidget* parent = nullptr);
// The storno reasons in select mode, titled with the order line they are for.
int PickStornoReasonForLine(AppContext& app, const QString& line, QWidget* parent = nullptr);
// "Fizetési módok": the payment methods.
int OpenPaymentMethodList(AppContext& app, int key, bool selectMode, QWidget* parent = nullptr);
// "Elhelyezés": the tables' boxes on the floor layout.
void OpenTablePlacement(AppContext& app, QWidget* parent = nullptr);
