// .xls: BIFF5/7 and BIFF8 workbooks inside a compound file, read here
// record by record. Nothing in the file is trusted: every record is checked
// against the stream it lies in, every string against its record (and the
// CONTINUE records after it), every count against the bytes that hold it, so
// a damaged file ends in the "damaged" message, never in a crash or a loop.
// tests/fuzz/ holds the fuzz target that keeps it so.
#include "core/text.h"
#include "grid/cell_text.h"
#include "workbook/workbook_backend.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using celltext::DateKind;
namespace limits = workbook_limits;

namespace {

std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// A compound file's directory and streams, read just far enough to name
// its entries and to fetch the workbook stream. Every sector number is
// checked against the file, every chain is bounded by the number of
// sectors, so a damaged file ends in "cannot tell", never in a loop.
class CompoundFile {
public:
    struct Entry {
        QString name;
        int type = 0;   // 1 storage, 2 stream, 5 root
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    bool open(const QString& path)
    {
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly)) return false;
        header_ = file_.read(512);
        if (header_.size() < 512) return false;
        const auto* h = bytes(header_);
        const int shift = le16(h + 0x1E);
        if (shift != 9 && shift != 12) return false;
        sectorSize_ = qint64(1) << shift;
        sectorCount_ = (file_.size() - 512 + sectorSize_ - 1) / sectorSize_;

        // The FAT's own sectors: 109 listed in the header, the rest in a chain.
        std::vector<std::uint32_t> fatSectors;
        for (int i = 0; i < 109; ++i) {
            const std::uint32_t id = le32(h + 0x4C + 4 * i);
            if (id <= kLast) fatSectors.push_back(id);
        }
        std::uint32_t difat = le32(h + 0x44);
        QByteArray sector;
        for (qint64 guard = 0; difat <= kLast; ++guard) {
            if (guard >= sectorCount_ || !readSector(difat, sector)) return false;
            const auto* p = bytes(sector);
            const qint64 perSector = sectorSize_ / 4 - 1;
            for (qint64 i = 0; i < perSector; ++i) {
                const std::uint32_t id = le32(p + 4 * i);
                if (id <= kLast) fatSectors.push_back(id);
            }
            difat = le32(p + 4 * perSector);
        }
        if (qint64(fatSectors.size()) > sectorCount_) return false;
        for (std::uint32_t id : fatSectors) {
            if (!readSector(id, sector)) return false;
            const auto* p = bytes(sector);
            for (qint64 i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(le32(p + 4 * i));
        }

        const QByteArray dir = chain(fat_, le32(h + 0x30), [this](std::uint32_t id, QByteArray& out) {
            return readSector(id, out);
        });
        if (dir.isEmpty()) return false;
        const auto* p = bytes(dir);
        for (qint64 e = 0; e + 128 <= dir.size(); e += 128) {
            const int nameBytes = le16(p + e + 64);
            Entry entry;
            entry.type = p[e + 66];
            if (entry.type == 0 || nameBytes < 2 || nameBytes > 64) continue;
            entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(p + e), nameBytes / 2 - 1);
            entry.start = le32(p + e + 116);
            entry.size = le32(p + e + 120) | (std::uint64_t(le32(p + e + 124)) << 32);
            entries_.push_back(entry);
        }
        return true;
    }

    QStringList names() const
    {
        QStringList out;
        for (const Entry& e : entries_) out << e.name;
        return out;
    }

    // The content of a stream; empty when there is none or it is damaged.
    QByteArray stream(const QString& name)
    {
        const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == entries_.end() || it->size > std::uint64_t(file_.size())) return {};
        QByteArray data;
        if (it->size < le32(bytes(header_) + 0x38)) {
            if (!loadMiniStream()) return {};
            data = chain(miniFat_, it->start, [this](std::uint32_t id, QByteArray& out) {
                if (qint64(id) * 64 + 64 > miniStream_.size()) return false;
                out = miniStream_.mid(qint64(id) * 64, 64);
                return true;
            });
        } else {
            data = chain(fat_, it->start, [this](std::uint32_t id, QByteArray& out) { return readSector(id, out); });
        }
        if (std::uint64_t(data.size()) < it->size) return {};
        data.truncate(qsizetype(it->size));
        return data;
    }

private:
    static constexpr std::uint32_t kLast = 0xFFFFFFFA;   // ids above are markers
    QFile file_;
    QByteArray header_;
    qint64 sectorSize_ = 512;
    qint64 sectorCount_ = 0;
    std::vector<std::uint32_t> fat_;
    std::vector<Entry> entries_;
    bool miniLoaded_ = false;
    std::vector<std::uint32_t> miniFat_;
    QByteArray miniStream_;

    static const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

    bool readSector(std::uint32_t id, QByteArray& out)
    {
        if (id >= sectorCount_ || !file_.seek((qint64(id) + 1) * sectorSize_)) return false;
        out = file_.read(sectorSize_);
        return out.size() == sectorSize_;
    }

    template <typename Read>
    QByteArray chain(const std::vector<std::uint32_t>& table, std::uint32_t id, Read read)
    {
        QByteArray out, piece;
        for (std::size_t guard = 0; id <= kLast; ++guard) {
            if (guard > table.size() || id >= table.size() || !read(id, piece)) return {};
            out += piece;
            id = table[id];
        }
        return out;
    }

    bool loadMiniStream()
    {
        if (miniLoaded_) return !miniStream_.isEmpty();
        miniLoaded_ = true;
        const QByteArray fatBytes = chain(fat_, le32(bytes(header_) + 0x3C), [this](std::uint32_t id, QByteArray& out) {
            return readSector(id, out);
        });
        for (qint64 i = 0; i + 4 <= fatBytes.size(); i += 4) miniFat_.push_back(le32(bytes(fatBytes) + i));
        const auto root = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.type == 5; });
        if (root == entries_.end()) return false;
        miniStream_ = chain(fat_, root->start, [this](std::uint32_t id, QByteArray& out) { return readSector(id, out); });
        return !miniStream_.isEmpty();
    }
};

// --- BIFF records ------------------------------------------------------------

namespace biff {
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kMergedCells = 0x00E5;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kBof = 0x0809;
} // namespace biff

struct Record {
    std::uint16_t id = 0;
    const unsigned char* data = nullptr;
    std::uint32_t size = 0;
};

// Walks the records of the workbook stream from one offset on.
class RecordReader {
public:
    RecordReader(const QByteArray& stream, qint64 at)
        : p_(reinterpret_cast<const unsigned char*>(stream.constData())), size_(stream.size()), at_(at)
    {
    }
    // The next record; false at the end of the stream or where a record
    // runs past it (damaged() then tells which).
    bool next(Record& r)
    {
        if (at_ < 0 || at_ + 4 > size_) {
            damaged_ = at_ != size_;
            return false;
        }
        const std::uint32_t len = le16(p_ + at_ + 2);
        if (at_ + 4 + len > size_) {
            damaged_ = true;
            return false;
        }
        r = Record{le16(p_ + at_), p_ + at_ + 4, len};
        at_ += 4 + len;
        return true;
    }
    // The CONTINUE record right after the current one, consumed; false when
    // the next record is another.
    bool nextContinue(Record& r)
    {
        if (at_ + 4 > size_ || le16(p_ + at_) != biff::kContinue) return false;
        return next(r);
    }
    bool damaged() const { return damaged_; }
    qint64 position() const { return at_; }

private:
    const unsigned char* p_;
    qint64 size_;
    qint64 at_;
    bool damaged_ = false;
};

// The bytes of one record and its CONTINUE records, read across their
// boundaries. Strings are the exception the format makes: where a string's
// characters are cut by a boundary, the next piece starts with the string's
// flag byte again (its characters may change from 8 to 16 bits there).
class Pieces {
public:
    void add(const Record& r) { parts_.push_back(r); }
    bool failed() const { return failed_; }
    bool atEnd()
    {
        while (part_ < parts_.size() && at_ == parts_[part_].size) {
            ++part_;
            at_ = 0;
        }
        return part_ >= parts_.size();
    }
    bool read(unsigned char* out, std::size_t n)
    {
        while (n > 0) {
            if (atEnd()) return fail();
            const std::size_t take = std::min<std::size_t>(n, parts_[part_].size - at_);
            std::memcpy(out, parts_[part_].data + at_, take);
            out += take;
            n -= take;
            at_ += static_cast<std::uint32_t>(take);
        }
        return true;
    }
    bool skip(std::uint64_t n)
    {
        while (n > 0) {
            if (atEnd()) return fail();
            const std::uint64_t take = std::min<std::uint64_t>(n, parts_[part_].size - at_);
            n -= take;
            at_ += static_cast<std::uint32_t>(take);
        }
        return true;
    }
    std::uint8_t u8()
    {
        unsigned char b = 0;
        read(&b, 1);
        return b;
    }
    std::uint16_t u16()
    {
        unsigned char b[2] = {};
        read(b, 2);
        return le16(b);
    }
    std::uint32_t u32()
    {
        unsigned char b[4] = {};
        read(b, 4);
        return le32(b);
    }
    // `count` characters of a BIFF8 string, 16 bits each when `wide`.
    bool characters(std::uint32_t count, bool wide, std::u16string& out)
    {
        while (count > 0) {
            if (part_ >= parts_.size()) return fail();
            if (at_ == parts_[part_].size) {
                // The string goes on in the next piece, after a new flag byte.
                if (++part_ >= parts_.size()) return fail();
                at_ = 0;
                if (parts_[part_].size == 0) continue;
                wide = (parts_[part_].data[0] & 1) != 0;
                at_ = 1;
                continue;
            }
            const std::uint32_t available = parts_[part_].size - at_;
            const std::uint32_t n = std::min(count, wide ? available / 2 : available);
            if (n == 0) return fail();   // half a 16-bit character
            const unsigned char* p = parts_[part_].data + at_;
            if (wide) {
                for (std::uint32_t i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(le16(p + 2 * i)));
            } else {
                out.append(p, p + n);
            }
            at_ += wide ? 2 * n : n;
            count -= n;
        }
        return true;
    }

private:
    std::vector<Record> parts_;
    std::size_t part_ = 0;
    std::uint32_t at_ = 0;
    bool failed_ = false;
    bool fail()
    {
        failed_ = true;
        return false;
    }
};

double rkValue(std::uint32_t rk)
{
    double v;
    if (rk & 2) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

double doubleAt(const unsigned char* p)
{
    const std::uint64_t bits = le32(p) | (std::uint64_t(le32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

const char* errorText(int code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2B: return "#GETTING_DATA";
    default: return "#N/A";
    }
}

QString passwordText()
{
    return QStringLiteral("암호로 보호된 파일입니다. 엑셀에서 암호를 해제하고 저장한 뒤 다시 시도해 주세요.");
}

// What the workbook globals (the records before the first sheet) say.
struct Globals {
    bool biff8 = true;
    bool date1904 = false;
    // The 8-bit strings of a BIFF5/7 workbook are in the code page its
    // CODEPAGE record names (Windows' 1252 without one).
    CodePageDecoder codePage;
    struct Sheet {
        QString name;
        std::uint32_t offset;
    };
    std::vector<Sheet> sheets;
    CellTextBuffer sst;
    std::vector<CellTextBuffer::Span> sstSpans;
    std::vector<DateKind> xfKinds;

    // A string as the records hold it: BIFF8's with a flag byte after the
    // length (and rich-text runs and phonetic data after the characters
    // where the flags say so), BIFF5's as bytes in the code page. The
    // length takes one byte or two.
    bool readString(Pieces& in, bool shortLength, std::u16string& out)
    {
        out.clear();
        const std::uint32_t count = shortLength ? in.u8() : in.u16();
        if (!biff8) {
            std::string bytes(count, '\0');
            if (!in.read(reinterpret_cast<unsigned char*>(bytes.data()), count)) return false;
            codePage.decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
            return true;
        }
        const std::uint8_t flags = in.u8();
        const std::uint32_t runs = (flags & 0x08) ? in.u16() : 0;
        const std::uint32_t extended = (flags & 0x04) ? in.u32() : 0;
        return !in.failed() && in.characters(count, flags & 1, out) && in.skip(4ull * runs) && in.skip(extended);
    }
};

// A record and the CONTINUE records after it as one run of bytes.
Pieces withContinues(const Record& r, RecordReader& records)
{
    Pieces in;
    in.add(r);
    for (Record c; records.nextContinue(c);) in.add(c);
    return in;
}

Pieces single(const Record& r)
{
    Pieces in;
    in.add(r);
    return in;
}

enum class GlobalsOutcome { Ok, Damaged, Password };

GlobalsOutcome readGlobals(const QByteArray& stream, Globals& g)
{
    RecordReader records(stream, 0);
    Record r;
    if (!records.next(r) || r.id != biff::kBof || r.size < 4) return GlobalsOutcome::Damaged;
    const int version = le16(r.data);
    if (version != 0x0600 && version != 0x0500) return GlobalsOutcome::Damaged;
    g.biff8 = version == 0x0600;
    if (!g.biff8) g.codePage.set(1252);   // BIFF8 keeps its 8-bit strings in Latin-1

    std::vector<Record> boundSheets;
    std::vector<int> xfFormats;
    std::unordered_map<int, DateKind> customFormats;
    std::u16string s;
    bool ended = false;
    while (!ended && records.next(r)) {
        const unsigned char* d = r.data;
        switch (r.id) {
        case biff::kEof: ended = true; break;
        case biff::kFilePass: return GlobalsOutcome::Password;
        case biff::kCodePage:
            if (r.size >= 2 && !g.biff8) g.codePage.set(le16(d));
            break;
        case biff::kDateMode:
            if (r.size >= 2) g.date1904 = le16(d) == 1;
            break;
        case biff::kXf:
            if (r.size >= 4) xfFormats.push_back(le16(d + 2));
            break;
        case biff::kBoundSheet: boundSheets.push_back(r); break;
        case biff::kFormat: {
            if (r.size < 3) break;
            Pieces in = withContinues(r, records);
            const int id = in.u16();
            if (!g.readString(in, !g.biff8, s)) return GlobalsOutcome::Damaged;
            customFormats[id] = celltext::ClassifyFormatCode(QString::fromUtf16(s.data(), qsizetype(s.size())).toStdString());
            break;
        }
        case biff::kSst: {
            Pieces in = withContinues(r, records);
            in.u32();
            const std::uint32_t unique = in.u32();
            if (in.failed()) return GlobalsOutcome::Damaged;
            // Each string takes 3 bytes at least: the count only reserves what the record can hold.
            g.sstSpans.reserve(std::min<std::uint32_t>(unique, r.size / 3 + 1));
            for (std::uint32_t i = 0; i < unique && !in.atEnd(); ++i) {
                if (!g.readString(in, false, s)) return GlobalsOutcome::Damaged;
                g.sstSpans.push_back(g.sst.append(QStringView(s.data(), qsizetype(s.size()))));
                if (g.sst.size() > limits::kMaxCharacters) return GlobalsOutcome::Damaged;
            }
            break;
        }
        default: break;
        }
    }
    if (!ended) return GlobalsOutcome::Damaged;

    for (const Record& b : boundSheets) {
        if (b.size < 7) return GlobalsOutcome::Damaged;
        if (b.data[5] != 0) continue;   // chart sheets, macro sheets, modules
        Pieces in = single(b);
        in.skip(6);
        if (!g.readString(in, true, s)) return GlobalsOutcome::Damaged;
        g.sheets.push_back({QString::fromUtf16(s.data(), qsizetype(s.size())), le32(b.data)});
    }
    g.xfKinds.reserve(xfFormats.size());
    for (int id : xfFormats) {
        const auto it = customFormats.find(id);
        g.xfKinds.push_back(it != customFormats.end() ? it->second : celltext::BuiltinFormatKind(id));
    }
    return GlobalsOutcome::Ok;
}

enum class WalkOutcome { Ok, Damaged, Stopped };

// Hands the records of the sheet whose BOF lies at `offset` to `visit`, up
// to the sheet's EOF; the records of a chart embedded in the sheet (a BOF ...
// EOF of its own inside it) are skipped. Stopped when `visit` returns false.
template <typename Visit>
WalkOutcome walkSheet(const QByteArray& stream, std::uint32_t offset, Visit visit, qint64* end = nullptr)
{
    RecordReader records(stream, offset);
    Record r;
    if (!records.next(r) || r.id != biff::kBof) return WalkOutcome::Damaged;
    for (int depth = 1; depth > 0;) {
        if (!records.next(r)) return WalkOutcome::Damaged;
        if (r.id == biff::kBof) ++depth;
        else if (r.id == biff::kEof) --depth;
        else if (depth == 1 && !visit(r, records)) return WalkOutcome::Stopped;
    }
    if (end) *end = records.position();
    return WalkOutcome::Ok;
}

// Reads one worksheet's cell records into SheetCells.
class SheetLoader {
public:
    SheetLoader(Globals& g, SheetCells& cells) : g_(g), cells_(cells), text_(cells.buffer()) {}

    // False with the reason in `error`.
    bool load(const QByteArray& stream, std::uint32_t offset, QString* error)
    {
        switch (walkSheet(stream, offset, [this](const Record& r, RecordReader& records) { return record(r, records); })) {
        case WalkOutcome::Damaged: return fail(error, workbook_text::Damaged());
        case WalkOutcome::Stopped: return fail(error, error_);
        case WalkOutcome::Ok: break;
        }
        for (const auto& m : merges_) cells_.blankRange(m[0], m[1], m[2], m[3]);
        cells_.finish();
        return true;
    }

private:
    Globals& g_;
    SheetCells& cells_;
    CellTextBuffer& text_;
    QString error_;
    std::u16string s_;
    std::vector<std::array<int, 4>> merges_;
    bool sstCopied_ = false;
    std::uint32_t sstBase_ = 0;
    bool boolsMade_ = false;
    SheetCells::Span true_, false_;
    int formulaRow_ = -1, formulaColumn_ = -1;   // a formula whose text result follows in STRING

    bool fail(QString* error, const QString& why)
    {
        cells_.clear();
        *error = why;
        return false;
    }
    bool damaged()
    {
        error_ = workbook_text::Damaged();
        return false;
    }

    bool put(int row, int column, SheetCells::Span span)
    {
        if (span.length == 0) return true;
        if (column + 1 > limits::kMaxColumns) {
            error_ = workbook_text::TooLarge();
            return false;
        }
        cells_.place(column + 1, row + 1, span);
        if (cells_.slotCount() > limits::kMaxSlots || text_.size() > limits::kMaxCharacters) {
            error_ = workbook_text::TooLarge();
            return false;
        }
        return true;
    }

    bool putNumber(int row, int column, int xf, double value)
    {
        char buf[celltext::kBufferSize];
        const DateKind kind = xf < int(g_.xfKinds.size()) ? g_.xfKinds[std::size_t(xf)] : DateKind::None;
        std::size_t n = kind == DateKind::None ? 0 : celltext::FormatSerialDate(value, g_.date1904, kind, buf);
        if (n == 0) n = celltext::FormatNumber(value, buf);
        return put(row, column, text_.appendLatin1(buf, n));
    }

    bool putBoolean(int row, int column, bool value)
    {
        if (!boolsMade_) {
            boolsMade_ = true;
            true_ = text_.appendLatin1("TRUE", 4);
            false_ = text_.appendLatin1("FALSE", 5);
        }
        return put(row, column, value ? true_ : false_);
    }

    bool putError(int row, int column, int code)
    {
        const char* t = errorText(code);
        return put(row, column, text_.appendLatin1(t, std::strlen(t)));
    }

    bool putString(int row, int column)
    {
        return put(row, column, text_.append(QStringView(s_.data(), qsizetype(s_.size()))));
    }

    bool record(const Record& r, RecordReader& records)
    {
        const unsigned char* d = r.data;
        if (r.id != biff::kString && r.id != biff::kContinue && r.id != 0x04BC && r.id != 0x0221 && r.id != 0x0236)
            formulaRow_ = -1;   // STRING follows its formula (or the formula's shared/array part) at once
        switch (r.id) {
        case biff::kNumber:
            if (r.size < 14) return damaged();
            return putNumber(le16(d), le16(d + 2), le16(d + 4), doubleAt(d + 6));
        case biff::kRk:
            if (r.size < 10) return damaged();
            return putNumber(le16(d), le16(d + 2), le16(d + 4), rkValue(le32(d + 6)));
        case biff::kMulRk: {
            if (r.size < 6) return damaged();
            const int row = le16(d);
            const int first = le16(d + 2);
            const std::uint32_t count = (r.size - 6) / 6;
            for (std::uint32_t i = 0; i < count; ++i) {
                const unsigned char* e = d + 4 + 6 * i;
                if (!putNumber(row, first + int(i), le16(e), rkValue(le32(e + 2)))) return false;
            }
            return true;
        }
        case biff::kLabelSst: {
            if (r.size < 10) return damaged();
            const std::uint32_t index = le32(d + 6);
            if (index >= g_.sstSpans.size()) return damaged();
            if (!sstCopied_) {
                sstCopied_ = true;
                sstBase_ = text_.appendBuffer(g_.sst);
            }
            SheetCells::Span span = g_.sstSpans[index];
            span.offset += sstBase_;
            return put(le16(d), le16(d + 2), span);
        }
        case biff::kLabel:
        case biff::kRString: {
            if (r.size < 8) return damaged();
            Pieces in = single(r);
            in.skip(6);
            if (!g_.readString(in, false, s_)) return damaged();
            return putString(le16(d), le16(d + 2));
        }
        case biff::kBoolErr:
            if (r.size < 8) return damaged();
            return d[7] ? putError(le16(d), le16(d + 2), d[6]) : putBoolean(le16(d), le16(d + 2), d[6] != 0);
        case biff::kFormula: {
            if (r.size < 20) return damaged();
            const int row = le16(d), column = le16(d + 2);
            const unsigned char* v = d + 6;
            if (le16(v + 6) != 0xFFFF) return putNumber(row, column, le16(d + 4), doubleAt(v));
            switch (v[0]) {
            case 0:
                formulaRow_ = row;
                formulaColumn_ = column;
                return true;
            case 1: return putBoolean(row, column, v[2] != 0);
            case 2: return putError(row, column, v[2]);
            default: return true;   // an empty text
            }
        }
        case biff::kString: {
            Pieces in = withContinues(r, records);
            if (!g_.readString(in, false, s_)) return damaged();
            const int row = formulaRow_;
            formulaRow_ = -1;
            return row < 0 || putString(row, formulaColumn_);
        }
        case biff::kMergedCells: {
            if (r.size < 2) return damaged();
            const std::uint32_t count = std::min<std::uint32_t>(le16(d), (r.size - 2) / 8);
            for (std::uint32_t i = 0; i < count; ++i) {
                const unsigned char* m = d + 2 + 8 * i;
                merges_.push_back({le16(m) + 1, le16(m + 4) + 1, le16(m + 2) + 1, le16(m + 6) + 1});
            }
            return true;
        }
        default: return true;
        }
    }
};

class XlsWorkbook : public WorkbookBackend {
public:
    QByteArray stream;
    Globals globals;
    QStringList names;

    QStringList sheetNames() const override { return names; }

    bool loadSheet(int index, SheetCells& cells, QString* error) override
    {
        cells.clear();
        if (index < 0 || index >= names.size()) {
            *error = QStringLiteral("시트가 없습니다.");
            return false;
        }
        SheetLoader loader(globals, cells);
        return loader.load(stream, globals.sheets[std::size_t(index)].offset, error);
    }
};

} // namespace

std::unique_ptr<WorkbookBackend> OpenXls(const QString& path, ProbeResult& result)
{
    result.format = WorkbookFormat::Xls;
    result.outcome = WorkbookProbe::CannotOpen;
    result.message = workbook_text::Damaged();
    CompoundFile cf;
    if (!cf.open(path)) return nullptr;
    auto book = std::make_unique<XlsWorkbook>();
    book->stream = cf.stream(QStringLiteral("Workbook"));
    if (book->stream.isEmpty()) book->stream = cf.stream(QStringLiteral("Book"));   // BIFF5
    if (book->stream.isEmpty()) {
        const QStringList names = cf.names();
        if (names.contains(QStringLiteral("Workbook"), Qt::CaseInsensitive)
            || names.contains(QStringLiteral("Book"), Qt::CaseInsensitive)) {
            // there, but its sectors are damaged
        } else if (names.contains(QStringLiteral("EncryptedPackage")) || names.contains(QStringLiteral("EncryptionInfo"))) {
            result.message = passwordText();
        } else if (!names.isEmpty()) {
            result.outcome = WorkbookProbe::NotWorkbook;
            result.message = QStringLiteral("엑셀 통합문서가 아닌 다른 프로그램의 문서입니다.");
        }
        return nullptr;
    }
    switch (readGlobals(book->stream, book->globals)) {
    case GlobalsOutcome::Damaged: return nullptr;
    case GlobalsOutcome::Password: result.message = passwordText(); return nullptr;
    case GlobalsOutcome::Ok: break;
    }
    // Every sheet's records are walked once now, so that a workbook whose
    // records do not line up is refused as a whole rather than found out
    // sheet by sheet. Sheets may not overlap, which also keeps this walk
    // within one pass over the stream, whatever the sheet list says.
    std::vector<std::uint32_t> offsets;
    for (const Globals::Sheet& s : book->globals.sheets) {
        offsets.push_back(s.offset);
        book->names << s.name;
    }
    std::sort(offsets.begin(), offsets.end());
    qint64 end = 0;
    for (std::uint32_t offset : offsets) {
        if (offset < end
            || walkSheet(book->stream, offset, [](const Record&, RecordReader&) { return true; }, &end) != WalkOutcome::Ok)
            return nullptr;
    }
    result.outcome = WorkbookProbe::Readable;
    result.message.clear();
    return book;
}
