/*
 * Scores how alike two product wordings are, from 0 to 100. parse splits a wording into quantities
 * (normalized to one unit each), words weighted by length and halved inside brackets, and the
 * whole text run together. similarity combines how well each side's words are found in the
 * other's, the run-together texts compared as one word, and the overlap of quantities. Single
 * words compare by edit distance over Hangul letters, raised when one contains the other.
 * ProductSuggester reads the products once and parses each name and specification into a shared
 * Index in the same order, which best then scores a customer's wording against.
 */
#include "orders/name_similarity.h"

#include "core/text.h"
#include "db/database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// The precomposed Hangul syllable block; anything outside it, separate Hangul letters included,
// takes the lowercase branch in letters.
bool isHangulSyllable(QChar c)
{
    return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
}

// A syllable as its initial, medial and (when there is one) final letter,
// so that "감" and "갑" differ by one letter of three, not by a whole
// character.
std::u16string letters(const QString& word)
{
    std::u16string out;
    for (QChar c : word) {
        if (isHangulSyllable(c)) {
            // The Unicode decomposition: each initial spans 588 syllables (21 medials × 28
            // finals), each medial 28, and final index 0 means no final. "감" is index 16 (initial
            // 0, medial 0, final 16) and "갑" is 17, so they differ only in the third letter.
            const int index = c.unicode() - 0xAC00;
            out.push_back(char16_t(0x1100 + index / 588));
            out.push_back(char16_t(0x1161 + (index % 588) / 28));
            if (index % 28) out.push_back(char16_t(0x11A7 + index % 28));
        } else {
            // Any other character stays one code unit, lowercased, so Latin letters compare
            // without regard to case.
            out.push_back(char16_t(c.toLower().unicode()));
        }
    }
    return out;
}

// Levenshtein distance kept in one row: before column j is overwritten, row[j] still holds the
// previous row's value, and `diagonal` carries the previous row's j-1 entry. An empty side gives
// the other side's length.
int editDistance(const std::u16string& a, const std::u16string& b)
{
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = int(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            // Deletion, insertion or substitution, each costing 1; equal letters cost nothing.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

struct Word {
    QString text;
    std::u16string letters;
    // The word's character count, halved inside brackets; covered sums these, so longer words
    // decide more of the score.
    double weight = 1;
};

struct Wording {
    QList<Word> words;
    QSet<QString> quantities;   // "1000g", "2개"
    // Compared as a single word by similarity; its weight is never summed.
    Word joined;                // every word run together, brackets and all
};

double wordSimilarity(const Word& a, const Word& b)
{
    // Equal text is 1 before any letters are compared; two empty letter strings give 0.
    if (a.text == b.text) return 1;
    const size_t longest = std::max(a.letters.size(), b.letters.size());
    if (longest == 0) return 0;
    // "감" against "갑": 3 letters each, distance 1, so 1 - 1/3 ≈ 0.667.
    double s = 1.0 - double(editDistance(a.letters, b.letters)) / double(longest);
    // One word inside the other ("양파" in "깐양파", "숙주" in "숙주나물")
    // is closer than its spelling distance says.
    const QString& shorter = a.text.size() <= b.text.size() ? a.text : b.text;
    const QString& longer = a.text.size() <= b.text.size() ? b.text : a.text;
    // "양파" (5 letters) against "깐양파" (8 letters): distance 3 gives 0.625, while containment gives
    // 0.6 + 0.4 × 2/3 ≈ 0.867, and the larger is kept.
    if (!shorter.isEmpty() && longer.contains(shorter))
        s = std::max(s, 0.6 + 0.4 * double(shorter.size()) / double(longer.size()));
    return s;
}

// How well the words of `from` are found among the words of `to`, weighted.
double covered(const QList<Word>& from, const QList<Word>& to)
{
    // Each word of `from` takes its best match anywhere in `to`, weighted by its own weight. The
    // result is not symmetric, and an empty `from` gives 0.
    double total = 0, found = 0;
    for (const Word& w : from) {
        double best = 0;
        for (const Word& u : to) best = std::max(best, wordSimilarity(w, u));
        total += w.weight;
        found += w.weight * best;
    }
    return total > 0 ? found / total : 0;
}

// Metric quantities are turned into the smaller unit, and box and piece spellings into one name
// each. "1kg" becomes "1000g" and "1.5L" becomes "1500ml"; the 'g' format writes no trailing
// zeros, so "1000g" and "1000.0g" both read as equal. Any other unit is kept lowercased.
QString canonicalQuantity(double amount, QString unit)
{
    unit = unit.toLower();
    if (unit == QLatin1String("kg")) { amount *= 1000; unit = QStringLiteral("g"); }
    else if (unit == QLatin1String("l")) { amount *= 1000; unit = QStringLiteral("ml"); }
    else if (unit == QLatin1String("box") || unit == QStringLiteral("박스")) unit = QStringLiteral("상자");
    else if (unit == QLatin1String("ea")) unit = QStringLiteral("개");
    return QString::number(amount, 'g', 12) + unit;
}

void addWord(Wording& w, const QString& text, bool inBrackets)
{
    if (text.isEmpty()) return;
    // "감자" weighs 2; "수미" inside brackets weighs 1.
    Word word{text, letters(text), double(text.size()) * (inBrackets ? 0.5 : 1.0)};
    w.words << word;
}

Wording parse(const QString& raw)
{
    static const QRegularExpression quantity(
        QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*(kg|mg|ml|g|l|ea|box|박스|상자|개|봉|팩|망|손|마리|단|포기|포|통|병|캔|모|판|입|구)"),
        QRegularExpression::CaseInsensitiveOption);
    Wording w;
    // Lowercased once here, so the quantity pattern, the words and the joined text all see the
    // same case.
    QString text = raw.toLower();
    for (auto it = quantity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        w.quantities.insert(canonicalQuantity(m.captured(1).toDouble(), m.captured(2)));
    }
    // Quantities are cut out before words are split, so their digits never become words, and the
    // space keeps the words on either side of them apart.
    text.replace(quantity, QStringLiteral(" "));
    // Words are runs of letters and digits; a bracket's words are
    // qualifiers ("(수미)", "(세척)") and count half.
    int depth = 0;
    QString current;
    QString joined;
    // Any character that is not a letter or digit ends the current word. Opening brackets of four
    // kinds raise the depth, and a closing one lowers it only when the depth is above 0. Words
    // after a bracket that is never closed count half up to the end of the text.
    for (QChar c : text) {
        if (c.isLetterOrNumber()) {
            current += c;
            joined += c;
            continue;
        }
        addWord(w, current, depth > 0);
        current.clear();
        if (c == u'(' || c == u'[' || c == u'{' || c == u'<') ++depth;
        else if ((c == u')' || c == u']' || c == u'}' || c == u'>') && depth > 0) --depth;
    }
    addWord(w, current, depth > 0);
    w.joined = Word{joined, letters(joined), 1};
    return w;
}

double similarity(const Wording& a, const Wording& b)
{
    // A side with no words scores 0, even when its quantities match the other side's.
    if (a.words.isEmpty() || b.words.isEmpty()) return 0;
    // Word by word (any order), mostly from the customer's side; or the
    // whole wording run together, for words split differently
    // ("새송이 버섯" and "새송이버섯").
    const double byWords = 0.7 * covered(a.words, b.words) + 0.3 * covered(b.words, a.words);
    const double whole = wordSimilarity(a.joined, b.joined);
    double s = std::max(byWords, whole);
    if (!a.quantities.isEmpty() && !b.quantities.isEmpty()) {
        const QSet<QString> both = QSet<QString>(a.quantities).intersect(b.quantities);
        const QSet<QString> any = QSet<QString>(a.quantities).unite(b.quantities);
        // Quantities weigh 15% only when both sides name some: {1000g} against {1000g} gives 0.85s
        // + 0.15, and "1kg" against "500g" gives 0.85s.
        s = 0.85 * s + 0.15 * double(both.size()) / double(any.size());
    }
    return 100.0 * s;
}

} // namespace

double NameSimilarity(const QString& a, const QString& b)
{
    // Both wordings are parsed on each call; ProductSuggester parses its products only once.
    return similarity(parse(a), parse(b));
}

struct ProductSuggester::Index {
    std::vector<Wording> wordings;
};

ProductSuggester::ProductSuggester(Database& db)
{
    // Read in code order, which becomes the tie order of best.
    const RowSet rs = db.select(QStringLiteral("SELECT code, name, norm, unit FROM product_m WHERE code <> '000000' ORDER BY code"));
    for (int r = 0; r < rs.count(); ++r)
        products_ << ProductCandidate{NullToEmpty(rs.at(r, 0)), NullToEmpty(rs.at(r, 1)), NullToEmpty(rs.at(r, 2)),
                                      NullToEmpty(rs.at(r, 3)), 0};
    auto index = std::make_shared<Index>();
    index->wordings.reserve(size_t(products_.size()));
    // wordings[i] belongs to products_[i]. Name and specification are joined with a space, just as
    // best joins the customer's wording.
    for (const ProductCandidate& p : products_) index->wordings.push_back(parse(p.name + QLatin1Char(' ') + p.spec));
    index_ = index;
}

QList<ProductCandidate> ProductSuggester::best(const QString& name, const QString& spec, const QString& unit,
                                               int count) const
{
    const Wording wanted = parse(name + QLatin1Char(' ') + spec);
    QList<ProductCandidate> ranked;
    ranked.reserve(products_.size());
    for (qsizetype i = 0; i < products_.size(); ++i) {
        ProductCandidate p = products_[i];
        // The customer's wording goes on the `a` side, so its words carry 0.7 of the word score.
        p.score = similarity(wanted, index_->wordings[size_t(i)]);
        // The same unit tips a tie, no more.
        if (!unit.trimmed().isEmpty() && unit.trimmed().compare(p.unit.trimmed(), Qt::CaseInsensitive) == 0)
            p.score = std::min(100.0, p.score + 1.0);
        // Products scoring 0 are dropped, so fewer than `count` products, or none, may come back.
        if (p.score > 0) ranked << p;
    }
    // Stable, so products with equal scores keep the code order they were read in.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const ProductCandidate& x, const ProductCandidate& y) { return x.score > y.score; });
    if (ranked.size() > count) ranked.resize(count);
    return ranked;
}
