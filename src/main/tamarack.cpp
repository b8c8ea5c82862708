#include "core/prompter.h"
#include "db/database.h"
#include "db/options.h"
#include "db/startup.h"

#include <QApplication>
#include <QTextStream>

// Until the windows exist the desktop program runs start-up, reports where
// its database is and what it holds, and ends.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamarack"));
    ConsolePrompter prompter(ConsolePrompter::Mode::Interactive);
    ScopedPrompter scope(&prompter);
    const InitResult init = InitApp(true);
    if (!init.ok) {
        DestroyApp();
        return 1;
    }
    QTextStream out(stdout);
    out << "database\t" << init.location.display() << "\n";
    for (const char* table : {"office", "storehouse", "local_user", "customer", "product_m", "sale", "buy",
                              "ordbook_m", "ordbook_d", "prodmatch", "options"})
        out << table << "\t" << CountRows(QLatin1String(table)) << "\n";
    DestroyApp();
    return 0;
}
