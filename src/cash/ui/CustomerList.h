#pragma once

#include <QString>

struct AppContext;
class QWidget;

// "Ügyfelek": the customers with their balances, the total outstanding,
// repayments and the debt history. Each opening function shows the list
// modally, positioned on the customer with the key (the first row when none
// matches), and returns the chosen customer's key when it was closed with
// "Elfogad" (select mode), else -1. With hideDebtActions "Törleszt" and
// "Adósság" are hidden.
int OpenCustomerList(AppContext& app, int key, bool selectMode, bool hideDebtActions = false,
                     QWidget* parent = nullptr);
// As OpenCustomerList with the debt actions shown; on a choice name receives
// the customer's name.
int PickCustomerNamed(AppContext& app, int key, bool selectMode, QString& name,
                      QWidget* parent = nullptr);
// As OpenCustomerList with the debt actions hidden; on a choice discount
// receives the customer's discount percentage (0 when empty) and name the name.
int PickCustomerDiscount(AppContext& app, int key, bool selectMode, double& discount, QString& name,
                         QWidget* parent = nullptr);
