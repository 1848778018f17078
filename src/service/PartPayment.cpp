/*
 * Lets part of a table pay. The open order lines become SplitLine rows, the part-payment window
 * fills in each row's atvisz pieces, and PartTotal checks and prices them. PayPartOfTable then
 * passes the pieces, the lines shown and the part's total to SettleTableWithTenders. The window is
 * reopened until the selection is valid. The shown lines are captured before the first window
 * opens, so the settlement can compare them with the table as it is stored.
 */
#include "service/PartPayment.h"

#include "cash/PaymentMethods.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/SqlHelpers.h"
#include "service/Board.h"
#include "service/TenderSettlement.h"

#include <cstdlib>

// Copies the order view's fields only; the pieces are left for the window to fill.
std::vector<SplitLine> PartPaymentLines(Database& db, int asztal) {
    std::vector<SplitLine> out;
    for (const OrderLine& l : LoadOrderLines(db, asztal)) {
        SplitLine s;
        s.rendelesazon = l.rendelesazon;
        s.cikkszam = l.cikkszam;
        s.nev = l.cikkNev;
        s.db = l.db;
        s.ar = l.ar;
        out.push_back(s);
    }
    return out;
}

std::optional<Forint> PartTotal(const std::vector<SplitLine>& lines) {
    double total = 0;
    for (const SplitLine& l : lines) {
        if (l.atvisz == 0)
            continue;
        // A row fails when its pieces have the other sign than its quantity or outnumber it. With
        // db 3, an atvisz of 2 passes, while 4 or -1 make the whole result nullopt. With db -2, an
        // atvisz of -1 or -2 passes.
        if ((l.atvisz > 0) != (l.db > 0) || std::abs(l.atvisz) > std::abs(l.db))
            return std::nullopt;
        // Summed as doubles and converted once at the end by Forint::Of; for example, 2 × 450 + 1
        // × 125.5 gives 1025.5 before the conversion.
        total += l.atvisz * l.ar;
    }
    return Forint::Of(total);
}

namespace {

// The pieces typed per line key; empty when nothing was selected.
QHash<int, int> PiecesOf(const std::vector<SplitLine>& lines) {
    QHash<int, int> out;
    for (const SplitLine& l : lines)
        if (l.atvisz != 0)
            out.insert(l.rendelesazon, l.atvisz);
    return out;
}

// The lines the window showed as the settlement checks them.
ShownBill ShownOf(const std::vector<SplitLine>& lines) {
    // Totals every shown line in full (price × quantity), not only the selected pieces.
    ShownBill shown;
    for (const SplitLine& l : lines) {
        shown.lines << l.rendelesazon;
        shown.total += l.ar * l.db;
    }
    return shown;
}

} // namespace

SettlementResult PayPartOfTable(AppContext& app, int asztal) {
    int payer = -1;
    // BeginSettlement fills payer; false means a question was declined, and nothing is read from
    // the table.
    if (!BeginSettlement(app, false, payer))
        return {};
    std::vector<SplitLine> lines;
    std::vector<PaymentMethod> methods;
    PaymentQuestion question;
    try {
        lines = PartPaymentLines(app.db, asztal);
        question.tableName =
            SqlStr(app.db, QStringLiteral("SELECT asztal_nev FROM asztal WHERE asztal = ?;"), {},
                   {asztal})
                .trimmed();
        methods = LoadPaymentMethods(app.db, true);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return {};
    }
    if (lines.empty()) {
        app.ui.InfoBox(QStringLiteral("Az asztalnak nincs nyitott tétele."));
        return {};
    }
    const ShownBill shown = ShownOf(lines);
    QHash<int, int> pieces;
    // The same lines go back into the window on each round, so a refused selection reappears as it
    // was typed.
    for (;;) {
        if (!app.ui.AskPartPayment(QStringLiteral("Részfizetés: ") + question.tableName, lines))
            return {};
        const std::optional<Forint> total = PartTotal(lines);
        pieces = PiecesOf(lines);
        // Both a valid total and at least one selected row are needed; a valid but empty selection
        // gets the first message and the window again.
        if (total && !pieces.isEmpty()) {
            question.due = *total;
            break;
        }
        app.ui.ErrorBox(total ? QStringLiteral("Adja meg, melyik tételből hány darabot fizet "
                                               "a vendég.")
                              : QStringLiteral("Egy tételből legfeljebb annyi darab fizethető, "
                                               "amennyi az asztalon van."));
    }
    PaymentInput input;
    if (!AskPlannablePayment(app, question, methods, input))
        return {};
    TenderSettleRequest request;
    request.table = asztal;
    request.payer = payer;
    request.payment = input;
    // The expected due, the shown lines and the pieces travel with the request, so the settlement
    // books only the selected part.
    request.how = CashSettlement::FreeTable;
    request.expectedDue = question.due;
    request.shown = shown;
    request.part = pieces;
    return SettleTableWithTenders(app, request).settlement;
}
