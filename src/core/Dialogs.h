#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct RenderedReport;

// Every question a flow asks and every message it shows goes through this
// interface. The windows implement it with real modal dialogs; the tests with
// a script that answers from a queue and records every message.
//
// The Ask* functions return true when confirmed and write their in/out
// arguments only then.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Message boxes: captions "Hiba", "Figyelmeztetés", "Üzenet".
    virtual void ErrorBox(const QString& text) = 0;
    virtual void WarningBox(const QString& text) = 0;
    virtual void InfoBox(const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool ConfirmBox(const QString& text,
                            const QString& caption = QStringLiteral("Megerősítés")) = 0;
    // The same for an action that cannot be undone: "Nem" is the default
    // button, so a stray Enter does nothing.
    virtual bool ConfirmBoxDefaultNo(const QString& text,
                                     const QString& caption = QStringLiteral("Megerősítés")) {
        return ConfirmBox(text, caption);
    }

    virtual bool AskNumber(const QString& caption, const QString& prompt, double& value) = 0;
    // mask: a non-null character shows every typed character as itself ("*").
    // keepCase clear: PIN entry with the PIN cleaning applied.
    virtual bool AskText(const QString& caption, const QString& prompt, QString& text,
                         QChar mask = QChar(), bool keepCase = true) = 0;
    virtual bool AskAmountAndText(const QString& caption, const QString& numberPrompt,
                                  double& value, const QString& textPrompt, QString& text) = 0;
    virtual bool AskQuantityAndRemark(const QString& caption, const QString& prompt,
                                      double& quantity, QString& remark) = 0;

    // Radio list: returns the chosen index (from 0) or -1 when cancelled.
    // The comma-separated forms take at most 20 non-empty fields.
    virtual int ChooseFromList(int initialIndex, const QStringList& items,
                               const QString& caption) = 0;
    int ChooseFromList(int initialIndex, const QString& commaItems, const QString& caption);
    // As above; when confirmed with an item chosen, chosenText receives its text.
    int ChooseFromList(int initialIndex, const QString& commaItems, const QString& caption,
                       QString& chosenText);

    virtual bool AskDayAndShift(QDate& day, int& shift) = 0;
    virtual bool AskPeriod(QDate& from, QDate& to,
                           const QString& caption = QStringLiteral("Időszak megadása")) = 0;
    virtual bool AskDate(QDate& date,
                         const QString& caption = QStringLiteral("Dátum megadása")) = 0;

    // The list windows in select mode: each opens on the row with the key and
    // returns the chosen key, or -1 when cancelled.
    // "Raktári készletek": a live stock collector.
    virtual int PickCollector(int key) = 0;
    // The same; on success price receives the collector's purchase price (0
    // when it has none).
    virtual int PickCollectorPriced(int key, double& price) = 0;

    // The system font dialog, starting at family and pointSize; on confirm
    // they receive the chosen font.
    virtual bool ChooseFont(QString& family, int& pointSize) = 0;

    // The print preview "Blokknyomtatás" of a text list: printerNo (1-4) is the
    // printer chosen at first and receives the one chosen by the user;
    // rightEdge is the paper width in characters. Without canPrint the
    // "Nyomtat" button is hidden. True when the user chose "Nyomtat".
    virtual bool ShowTextPreview(const QStringList& lines, int& printerNo, int rightEdge,
                                 bool canPrint) = 0;
    // The preview of a band report, which can also save it as a PDF file.
    // printerName is the printer chosen at first (empty: the default printer)
    // and receives the one chosen in the window. True when the user chose
    // "Nyomtat".
    virtual bool ShowReportPreview(const RenderedReport& report, QString& printerName) = 0;

    // Pickers: the list windows in select mode. Each opens on the row with the
    // key (the first row when none matches) and returns the key of the chosen
    // row, or -1 when cancelled.
    virtual int PickWaiter(int key) = 0;
    virtual int PickStornoReason(int key) = 0;
    // The item picker "Tétel választás". On a choice price receives the item's
    // list price (0 when empty) and askPrice whether its price is typed in at
    // every order (kellar).
    virtual int PickItem(double& price, bool& askPrice) = 0;
};

// Fields 1 to 20 of a comma-separated list, empty fields skipped, not trimmed.
QStringList SplitChoiceList(const QString& commaItems);
