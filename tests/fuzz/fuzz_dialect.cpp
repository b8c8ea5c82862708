// libFuzzer target: the SQL dialect translator, for both engines.
#include "db/dialect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString jet = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (SqlEngine engine : {SqlEngine::SQLite, SqlEngine::PostgreSQL}) {
        const QString out = TranslateJetSql(jet, engine);
        // Translating what was translated must not fail either.
        (void)TranslateJetSql(out, engine);
    }
    return 0;
}
