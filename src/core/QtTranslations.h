#pragma once

class QCoreApplication;
class QTranslator;

// Loads Qt's own Hungarian texts into the application: the file, folder, font
// and print dialogs, the message box buttons and every edit field's context
// menu then speak Hungarian. Call it once, as soon as the application object
// exists. Qt's cancel button reads "Mégsem", the program's cancel word. Returns the installed
// translator (owned by the application), or null when the translation file is not installed; the
// program then keeps Qt's English texts.
QTranslator* InstallQtTranslations(QCoreApplication& app);
