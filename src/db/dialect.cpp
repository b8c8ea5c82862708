/*
 * Translates one Jet-dialect statement into SQLite or PostgreSQL text. A quick character scan
 * first lets plain statements through untouched. Otherwise the text is split into tokens whose
 * texts join back into the input, except that backtick and bracket names come out as double-quoted
 * ones. One pass over the tokens replaces @@Identity and, on SQLite, LEFT( and RIGHT(. rewriteTop
 * then turns TOP n into LIMIT n, and on PostgreSQL jetNullOrder adds null ordering; each of these
 * two stages tokenises its input text again.
 */
#include "db/dialect.h"

#include <QList>
#include <vector>

namespace {

// Runs of blanks are kept as Space tokens so that joining the token texts rebuilds the statement
// with its layout.
enum class Tok { Word, Number, String, QuotedId, Punct, Space, Other };

struct Token {
    Tok type;
    QString text;
};

bool isWordChar(QChar c)
{
    // Counting '@' and '$' as word characters keeps "@@Identity" together as a single Word token.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('$');
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            out.push_back({Tok::Space, s.mid(start, i - start)});
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote and stays inside the literal; an
                    // unterminated literal runs to the end of the text.
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({Tok::String, s.mid(start, i - start)});
        } else if (c == QLatin1Char('"')) {
            ++i;
            while (i < n && s[i] != QLatin1Char('"')) ++i;
            if (i < n) ++i;
            out.push_back({Tok::QuotedId, s.mid(start, i - start)});
        } else if (c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('`') ? QLatin1Char('`') : QLatin1Char(']');
            ++i;
            while (i < n && s[i] != close) ++i;
            const QString name = s.mid(start + 1, i - start - 1);
            if (i < n) ++i;
            QString quoted = name;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            // Embedded double quotes are doubled, so [Order "A"] becomes "Order ""A""".
            out.push_back({Tok::QuotedId, QLatin1Char('"') + quoted + QLatin1Char('"')});
        } else if (c.isDigit()) {
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.'))) ++i;
            out.push_back({Tok::Number, s.mid(start, i - start)});
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i])) ++i;
            out.push_back({Tok::Word, s.mid(start, i - start)});
        } else {
            // Every other character is its own Punct token, so "<=" becomes two tokens.
            ++i;
            out.push_back({Tok::Punct, s.mid(start, 1)});
        }
    }
    return out;
}

bool isWord(const Token& t, const char* w)
{
    return t.type == Tok::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token& t, char c)
{
    return t.type == Tok::Punct && t.text.size() == 1 && t.text[0] == QLatin1Char(c);
}

int nextSolid(const std::vector<Token>& toks, int i)
{
    ++i;
    while (i < int(toks.size()) && toks[i].type == Tok::Space) ++i;
    // Returns toks.size() when only blanks follow, which is why every caller checks the index
    // against the size.
    return i;
}

// A SELECT that carries TOP n, found at token index `select`.
struct TopSelect {
    int select;     // the SELECT token
    int topStart;   // first token of "TOP n" (the TOP word)
    int topEnd;     // one past the number, including the blank after it
    QString count;
    int end;        // one past the last token of this SELECT's own text
    bool member;    // a member of a UNION at the same depth: needs wrapping
};

// Finds where the SELECT at `select` ends: at a ")" closing its depth, at a
// UNION or ";" on its depth, or at the end. For the last member of a UNION,
// an ORDER BY on its depth belongs to the whole compound and ends it too.
int selectEnd(const std::vector<Token>& toks, int select, bool stopAtOrderBy, bool* endedByUnion)
{
    // Only parentheses opened after the SELECT are counted, so a ")" at depth 0 is the one closing
    // an enclosing subquery: in "(SELECT TOP 1 a FROM t) x" the end is at that ")".
    int depth = 0;
    *endedByUnion = false;
    for (int i = select + 1; i < int(toks.size()); ++i) {
        const Token& t = toks[i];
        if (isPunct(t, '(')) ++depth;
        else if (isPunct(t, ')')) {
            if (depth == 0) return i;
            --depth;
        } else if (depth == 0) {
            if (isPunct(t, ';')) return i;
            if (isWord(t, "UNION")) { *endedByUnion = true; return i; }
            if (stopAtOrderBy && isWord(t, "ORDER")) return i;
        }
    }
    return int(toks.size());
}

bool precededByUnion(const std::vector<Token>& toks, int select)
{
    // ALL or DISTINCT between UNION and SELECT is skipped, so "UNION ALL SELECT" also counts as a
    // union member.
    int i = select - 1;
    while (i >= 0 && toks[i].type == Tok::Space) --i;
    if (i < 0) return false;
    if (isWord(toks[i], "ALL") || isWord(toks[i], "DISTINCT")) {
        --i;
        while (i >= 0 && toks[i].type == Tok::Space) --i;
    }
    return i >= 0 && isWord(toks[i], "UNION");
}

QString joinRange(const std::vector<Token>& toks, int from, int to)
{
    QString out;
    for (int i = from; i < to && i < int(toks.size()); ++i) out += toks[i].text;
    return out;
}

// Rewrites every SELECT ... TOP n, innermost last so indexes stay valid:
// each rewrite re-tokenises the text, which keeps the code simple; TOP is
// rare and statements are short, and the result is cached by the caller.
QString rewriteTop(const QString& sql)
{
    QString text = sql;
    // Each pass rewrites the first SELECT that still carries TOP n. Since that TOP is removed, the
    // next pass finds the next one; after 64 passes the text is returned as it stands.
    for (int guard = 0; guard < 64; ++guard) {
        const std::vector<Token> toks = tokenize(text);
        int found = -1;
        TopSelect ts{};
        for (int i = 0; i < int(toks.size()) && found < 0; ++i) {
            if (!isWord(toks[i], "SELECT")) continue;
            int j = nextSolid(toks, i);
            // SELECT DISTINCT TOP 5 and SELECT ALL TOP 5 are accepted too.
            if (j < int(toks.size()) && (isWord(toks[j], "DISTINCT") || isWord(toks[j], "ALL"))) j = nextSolid(toks, j);
            if (j >= int(toks.size()) || !isWord(toks[j], "TOP")) continue;
            const int num = nextSolid(toks, j);
            // Only a numeric literal qualifies; TOP followed by anything else is left as written.
            if (num >= int(toks.size()) || toks[num].type != Tok::Number) continue;
            ts.select = i;
            ts.topStart = j;
            ts.count = toks[num].text;
            ts.topEnd = num + 1;
            if (ts.topEnd < int(toks.size()) && toks[ts.topEnd].type == Tok::Space) ++ts.topEnd;
            const bool afterUnion = precededByUnion(toks, i);
            bool endedByUnion = false;
            // For a member that follows a UNION, the ORDER BY on its depth ends it, so the LIMIT
            // goes before the ordering of the whole compound.
            ts.end = selectEnd(toks, i, afterUnion, &endedByUnion);
            ts.member = afterUnion || endedByUnion;
            if (afterUnion && !endedByUnion) {
                // Last member: its ORDER BY (if any) orders the whole union.
            }
            found = i;
        }
        if (found < 0) return text;

        // body is this SELECT without "TOP n ": "SELECT TOP 5 a FROM t ORDER BY a" becomes "SELECT
        // a FROM t ORDER BY a LIMIT 5".
        QString body = joinRange(toks, ts.select, ts.topStart) + joinRange(toks, ts.topEnd, ts.end);
        // Keep trailing blanks outside the rewritten part.
        QString trailing;
        while (!body.isEmpty() && body.back().isSpace()) {
            trailing.prepend(body.back());
            body.chop(1);
        }
        QString replaced;
        if (ts.member)
            replaced = QStringLiteral("SELECT * FROM (") + body + QStringLiteral(" LIMIT ") + ts.count
                       + QStringLiteral(") AS jet_top") + trailing;
        else
            replaced = body + QStringLiteral(" LIMIT ") + ts.count + trailing;
        text = joinRange(toks, 0, ts.select) + replaced + joinRange(toks, ts.end, int(toks.size()));
    }
    return text;
}

// These are the words and punctuation at depth 0 that end an ORDER BY key list.
bool endsOrderKeys(const Token& t)
{
    return isPunct(t, ';') || isWord(t, "LIMIT") || isWord(t, "OFFSET") || isWord(t, "UNION") || isWord(t, "FOR")
           || isWord(t, "FETCH");
}

// Jet sorts nulls before every value going up and after them going down;
// PostgreSQL does the opposite. Every key of every ORDER BY gets the
// engine's words for Jet's order, unless it names its own.
QString jetNullOrder(const QString& sql)
{
    const std::vector<Token> toks = tokenize(sql);
    const int n = int(toks.size());
    QString out;
    out.reserve(sql.size() + 32);
    int i = 0;
    while (i < n) {
        const int by = nextSolid(toks, i);
        // Every token that does not start an ORDER BY is copied through unchanged.
        if (!(isWord(toks[i], "ORDER") && by < n && isWord(toks[by], "BY"))) {
            out += toks[i++].text;
            continue;
        }
        out += joinRange(toks, i, by + 1);
        i = by + 1;
        // depth keeps commas inside function calls, as in COALESCE(a, b), from splitting a key.
        int depth = 0;
        bool desc = false, ownNulls = false;
        QString key;
        auto finishKey = [&] {
            QString trailing;
            while (!key.isEmpty() && key.back().isSpace()) {
                trailing.prepend(key.back());
                key.chop(1);
            }
            // "ORDER BY a DESC, b" becomes "ORDER BY a DESC NULLS LAST, b NULLS FIRST"; trailing
            // blanks stay after the added words.
            if (!key.trimmed().isEmpty() && !ownNulls) key += desc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
            out += key + trailing;
            key.clear();
            desc = ownNulls = false;
        };
        for (; i < n; ++i) {
            const Token& t = toks[i];
            if (isPunct(t, '(')) ++depth;
            else if (isPunct(t, ')')) {
                // A ")" at depth 0 closes the subquery this ORDER BY sits in; the loop stops
                // without consuming it, so the outer loop copies it.
                if (depth == 0) break;
                --depth;
            } else if (depth == 0) {
                // The ending token is left unconsumed here and is copied by the outer loop, which
                // may also find a later ORDER BY.
                if (endsOrderKeys(t)) break;
                if (isPunct(t, ',')) {
                    finishKey();
                    out += t.text;
                    continue;
                }
                if (isWord(t, "DESC")) desc = true;
                if (isWord(t, "NULLS")) ownNulls = true;
            }
            key += t.text;
        }
        finishKey();
    }
    return out;
}

// True when the text holds nothing to translate, found without building
// tokens: most statements are plain INSERT/UPDATE/SELECT text.
bool needsNoTranslation(const QString& s, SqlEngine engine)
{
    // Detection is deliberately loose: a name such as Top or Order also sends the text down the
    // full path, which leaves such words unchanged unless they form TOP n or ORDER BY.
    const QChar* p = s.constData();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = p[i].unicode();
        if (c == u'\'') {
            ++i;
            while (i < n) {
                if (p[i].unicode() == u'\'') {
                    if (i + 1 < n && p[i + 1].unicode() == u'\'') { i += 2; continue; }
                    break;
                }
                ++i;
            }
            // Steps past the closing quote, or past the end when the literal is unterminated.
            ++i;
            continue;
        }
        // '@' is enough to catch @@Identity; a backtick or '[' means a name to requote.
        if (c == u'`' || c == u'[' || c == u'@') return false;
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_') {
            const qsizetype start = i;
            while (i < n && (p[i].isLetterOrNumber() || p[i].unicode() == u'_')) ++i;
            const QStringView word(p + start, i - start);
            if (word.size() == 3 && word.compare(QLatin1String("TOP"), Qt::CaseInsensitive) == 0) return false;
            if (engine == SqlEngine::PostgreSQL && word.size() == 5
                && word.compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0)
                return false;
            if (engine == SqlEngine::SQLite
                && ((word.size() == 4 && word.compare(QLatin1String("LEFT"), Qt::CaseInsensitive) == 0)
                    || (word.size() == 5 && word.compare(QLatin1String("RIGHT"), Qt::CaseInsensitive) == 0)))
                return false;
            continue;
        }
        ++i;
    }
    return true;
}

} // namespace

QString TranslateJetSql(const QString& jet, SqlEngine engine)
{
    // Plain text is returned as is, with no tokens built.
    if (needsNoTranslation(jet, engine)) return jet;
    std::vector<Token> toks = tokenize(jet);
    bool hasTop = false;
    QString out;
    out.reserve(jet.size() + 16);
    for (int i = 0; i < int(toks.size()); ++i) {
        Token& t = toks[i];
        if (t.type == Tok::Word) {
            if (t.text.compare(QLatin1String("@@Identity"), Qt::CaseInsensitive) == 0) {
                out += engine == SqlEngine::SQLite ? QStringLiteral("last_insert_rowid()") : QStringLiteral("lastval()");
                continue;
            }
            if (isWord(t, "TOP")) hasTop = true;
            // Only LEFT or RIGHT directly followed by "(" (blanks allowed) is renamed, so LEFT
            // JOIN and RIGHT JOIN stay as they are.
            if (engine == SqlEngine::SQLite && (isWord(t, "LEFT") || isWord(t, "RIGHT"))) {
                const int j = nextSolid(toks, i);
                if (j < int(toks.size()) && isPunct(toks[j], '(')) {
                    out += QStringLiteral("JET_") + t.text.toUpper();
                    continue;
                }
            }
        }
        out += t.text;
    }
    // TOP is rewritten on the already-substituted text, which rewriteTop tokenises again.
    if (hasTop) out = rewriteTop(out);
    // Only PostgreSQL gets the null ordering; SQLite already sorts NULL below every value, as Jet
    // does.
    return engine == SqlEngine::PostgreSQL ? jetNullOrder(out) : out;
}
