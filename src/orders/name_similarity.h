#pragma once
#include <QList>
#include <QString>
#include <memory>

class Database;

// How alike two product wordings are, 0 (nothing shared) to 100 (the same
// words), the way a clerk reads them: spaces, brackets and word order do not
// matter, quantities compare by value ("1kg" is "1000g"), and Hangul words
// compare by syllables and the letters inside them, so "닭정육" is close to
// "닭고기 정육" and "감자(수미)" to "감자". `a` is the customer's wording:
// its words count more than words only `b` has.
double NameSimilarity(const QString& a, const QString& b);

struct ProductCandidate {
    QString code;
    QString name;
    QString spec;
    QString unit;
    double score = 0;
};

// The company's products ranked against a customer's wording. The products
// are read once; ranking never writes anything and never chooses: the
// clerk confirms every match.
class ProductSuggester {
public:
    // Throws DbError.
    explicit ProductSuggester(Database& db);
    // The best `count` products for the customer's name, specification and
    // unit, best first (ties by code).
    QList<ProductCandidate> best(const QString& name, const QString& spec, const QString& unit, int count = 3) const;
    int productCount() const { return int(products_.size()); }

private:
    struct Index;   // the products' wordings, parsed once
    QList<ProductCandidate> products_;
    std::shared_ptr<const Index> index_;
};
