// .xls: BIFF5/BIFF8 workbooks inside a compound file, read by FreeXL.
// The compound file is also read here, for two things FreeXL does not say:
// what a compound file that holds no workbook is (an encrypted .xlsx is
// such a file, and so is a word processor's document), and the boolean
// cells and merged ranges of a sheet.
#include "grid/cell_text.h"
#include "grid/workbook_backend.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <freexl.h>
#include <unordered_map>

namespace {

// These are little-endian reads, and the caller must make sure 4 or 2 bytes are there.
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
        // The size is 64 bits, put together from two 32-bit words of the entry.
        std::uint64_t size = 0;
    };

    // Reads the 512-byte header, then loads the whole sector table and every directory entry.
    // After a false return, the object must not be used for streams.
    bool open(const QString& path)
    {
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly)) return false;
        header_ = file_.read(512);
        if (header_.size() < 512) return false;
        const auto* h = bytes(header_);
        // The header word at 0x1E is a power of two: 9 gives 512-byte sectors and 12 gives 4096.
        // Any other value is refused.
        const int shift = le16(h + 0x1E);
        if (shift != 9 && shift != 12) return false;
        sectorSize_ = qint64(1) << shift;
        // Counts the sectors after the header, rounded up: with 512-byte sectors, a file of 512 +
        // 1000 bytes has 2.
        sectorCount_ = (file_.size() - 512 + sectorSize_ - 1) / sectorSize_;

        // The FAT's own sectors: 109 listed in the header, the rest in a chain.
        std::vector<std::uint32_t> fatSectors;
        // Ids above kLast are skipped, both here and in the chained table sectors below.
        for (int i = 0; i < 109; ++i) {
            const std::uint32_t id = le32(h + 0x4C + 4 * i);
            if (id <= kLast) fatSectors.push_back(id);
        }
        std::uint32_t difat = le32(h + 0x44);
        QByteArray sector;
        // Each chained sector lists sectorSize_/4 - 1 ids and ends with the next sector's id,
        // which gives 127 ids per 512-byte sector. guard ends a looping chain after sectorCount_
        // steps.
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
        // More table sectors than the file holds means damage.
        if (qint64(fatSectors.size()) > sectorCount_) return false;
        for (std::uint32_t id : fatSectors) {
            if (!readSector(id, sector)) return false;
            const auto* p = bytes(sector);
            // fat_ maps each sector id to the next sector of its chain.
            for (qint64 i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(le32(p + 4 * i));
        }

        // The directory is itself a chain, starting at the id in the header word at 0x30.
        const QByteArray dir = chain(fat_, le32(h + 0x30), [this](std::uint32_t id, QByteArray& out) {
            return readSector(id, out);
        });
        if (dir.isEmpty()) return false;
        const auto* p = bytes(dir);
        // Each directory entry is 128 bytes: a UTF-16 name of up to 64 bytes with its terminator,
        // the name's byte length at 64, the type at 66, the start sector at 116 and the size at
        // 120.
        for (qint64 e = 0; e + 128 <= dir.size(); e += 128) {
            const int nameBytes = le16(p + e + 64);
            Entry entry;
            entry.type = p[e + 66];
            // Unused entries (type 0) and name lengths outside 2..64 are skipped, so a name is
            // never read past its 64 bytes. nameBytes / 2 - 1 drops the terminator.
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
        // Only streams (type 2) match, and a recorded size larger than the whole file is refused
        // before any reading.
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const Entry& e) { return e.type == 2 && e.name == name; });
        if (it == entries_.end() || it->size > std::uint64_t(file_.size())) return {};
        QByteArray data;
        // Streams smaller than the header's cutoff at 0x38 live in the mini stream as 64-byte
        // pieces chained through the mini table; larger ones are read sector by sector through
        // fat_.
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
        // A chain shorter than the recorded size means damage. A longer one is cut to the size,
        // because chains come in whole sectors or pieces.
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
        // Sector n starts at (n + 1) * sectorSize_ because the header takes the first sector's
        // place: sector 3 of a 512-byte-sector file starts at 2048. A short read at the end of the
        // file fails.
        if (id >= sectorCount_ || !file_.seek((qint64(id) + 1) * sectorSize_)) return false;
        out = file_.read(sectorSize_);
        return out.size() == sectorSize_;
    }

    template <typename Read>
    QByteArray chain(const std::vector<std::uint32_t>& table, std::uint32_t id, Read read)
    {
        QByteArray out, piece;
        for (std::size_t guard = 0; id <= kLast; ++guard) {
            // The step count is bounded by the table's length, so a cyclic chain returns empty
            // instead of looping. An id past the table or a failed read also gives an empty
            // result.
            if (guard > table.size() || id >= table.size() || !read(id, piece)) return {};
            out += piece;
            id = table[id];
        }
        return out;
    }

    bool loadMiniStream()
    {
        // The mini stream is loaded at most once, and a failed load stays failed for every later
        // stream.
        if (miniLoaded_) return !miniStream_.isEmpty();
        miniLoaded_ = true;
        // The mini table is a chain starting at the header word at 0x3C, and the mini stream
        // itself is the root entry's chain.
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

// What FreeXL does not tell of a BIFF8 sheet: which cells hold booleans
// (it hands them over as the numbers 1 and 0) and which cells lie under a
// merged range. Read from the workbook stream's own records.
struct SheetExtras {
    struct Boolean {
        int row, column;
        bool value;
    };
    struct Range {
        int top, left, bottom, right;
    };
    std::vector<Boolean> booleans;
    std::vector<Range> merges;
};

// One entry per BOUNDSHEET record of the workbook globals, in order; empty
// when the stream cannot be walked.
std::vector<SheetExtras> readSheetExtras(const QString& path)
{
    CompoundFile cf;
    if (!cf.open(path)) return {};
    QByteArray stream = cf.stream(QStringLiteral("Workbook"));
    // A BIFF5 file names its workbook stream Book instead.
    if (stream.isEmpty()) stream = cf.stream(QStringLiteral("Book"));   // BIFF5
    if (stream.isEmpty()) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(stream.constData());
    const qint64 size = stream.size();

    // The first pass walks the globals and keeps the sheet-stream offset of each 0x0085 record, in
    // order, until 0x000A.
    std::vector<std::uint32_t> offsets;
    for (qint64 at = 0; at + 4 <= size;) {
        const int id = le16(p + at);
        const int len = le16(p + at + 2);
        // In the globals, a record running past the stream ends the whole read with an empty
        // result.
        if (at + 4 + len > size) return {};
        if (id == 0x0085 && len >= 4) offsets.push_back(le32(p + at + 4));
        at += 4 + len;
        if (id == 0x000A) break;   // end of the globals
    }
    std::vector<SheetExtras> sheets(offsets.size());
    for (std::size_t s = 0; s < offsets.size(); ++s) {
        SheetExtras& x = sheets[s];
        // The second pass walks each sheet from its offset until 0x000A or a record that runs past
        // the stream. Whatever was gathered up to that point is kept.
        for (qint64 at = offsets[s]; at + 4 <= size;) {
            const int id = le16(p + at);
            const int len = le16(p + at + 2);
            if (at + 4 + len > size) break;
            const unsigned char* d = p + at + 4;
            // Rows and columns in the records are 0-based, and adding 1 makes them 1-based: stored
            // row 0, column 2 becomes row 1, column 3.
            if (id == 0x0205 && len >= 8 && d[7] == 0) {
                x.booleans.push_back({le16(d) + 1, le16(d + 2) + 1, d[6] != 0});
            } else if (id == 0x0006 && len >= 14 && le16(d + 12) == 0xFFFF && d[6] == 1) {
                x.booleans.push_back({le16(d) + 1, le16(d + 2) + 1, d[8] != 0});
            } else if (id == 0x00E5 && len >= 2) {
                // The record's own count is used only as far as its length holds 8-byte ranges, so
                // a count of 10 in a 34-byte record reads 4. Each range gives first row, last row,
                // first column and last column, in that order.
                const int count = std::min<int>(le16(d), (len - 2) / 8);
                for (int i = 0; i < count; ++i) {
                    const unsigned char* r = d + 2 + 8 * i;
                    x.merges.push_back({le16(r) + 1, le16(r + 4) + 1, le16(r + 2) + 1, le16(r + 6) + 1});
                }
            }
            at += 4 + len;
            if (id == 0x000A) break;
        }
    }
    return sheets;
}

// The names of all entries of a compound file's directory; empty when the
// container is too damaged to tell.
QStringList compoundFileNames(const QString& path)
{
    CompoundFile cf;
    return cf.open(path) ? cf.names() : QStringList();
}

QString passwordText()
{
    return QStringLiteral("암호로 보호된 파일입니다. 엑셀에서 암호를 해제하고 저장한 뒤 다시 시도해 주세요.");
}

class XlsWorkbook : public WorkbookBackend {
public:
    // The handle is owned and closed by the destructor; OpenXls nulls it after closing it on a
    // failed open.
    const void* handle = nullptr;
    QString path;
    QStringList names;

    ~XlsWorkbook() override
    {
        if (handle) freexl_close(handle);
    }

    QStringList sheetNames() const override { return names; }

    bool loadSheet(int index, SheetCells& cells, QString* error) override
    {
        // cells is cleared at the start and again on each later failure, so a false return leaves
        // it empty. error must point to a string, because it is written on every failure.
        cells.clear();
        if (index < 0 || index >= names.size()) {
            *error = QStringLiteral("시트가 없습니다.");
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            *error = workbook_text::Damaged();
            return false;
        }
        // FreeXL hands out the same pointer for every use of one shared
        // string: convert each once.
        std::unordered_map<const char*, SheetCells::Span> shared;
        CellTextBuffer& text = cells.buffer();
        char buf[celltext::kBufferSize];
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                    cells.clear();
                    *error = workbook_text::Damaged();
                    return false;
                }
                // Cells of any other type leave no cell, and neither does text that converts to
                // nothing.
                SheetCells::Span span;
                switch (v.type) {
                case FREEXL_CELL_INT: {
                    const int n = std::snprintf(buf, sizeof buf, "%d", v.value.int_value);
                    span = text.appendLatin1(buf, static_cast<std::size_t>(n));
                    break;
                }
                case FREEXL_CELL_DOUBLE:
                    span = text.appendLatin1(buf, celltext::FormatNumber(v.value.double_value, buf));
                    break;
                case FREEXL_CELL_SST_TEXT: {
                    const char* s = v.value.text_value;
                    const auto it = shared.find(s);
                    if (it != shared.end()) {
                        span = it->second;
                    } else {
                        span = text.appendUtf8(s, std::strlen(s));
                        shared.emplace(s, span);
                    }
                    break;
                }
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    span = text.appendUtf8(v.value.text_value, std::strlen(v.value.text_value));
                    break;
                default:
                    continue;
                }
                if (span.length > 0) cells.place(static_cast<int>(r) + 1, c + 1, span);
            }
            // The size check runs after each row, so reading stops at most one row past the limit.
            if (text.size() > workbook_limits::kMaxCharacters) {
                cells.clear();
                *error = workbook_text::TooLarge();
                return false;
            }
        }
        applyExtras(index, cells);
        cells.finish();
        return true;
    }

private:
    // extras holds one entry per sheet or none at all, and extrasRead keeps an empty result from
    // being read again.
    bool extrasRead = false;
    std::vector<SheetExtras> extras;

    void applyExtras(int index, SheetCells& cells)
    {
        // The stream is walked once per workbook, when the first sheet is loaded, and the result
        // is kept for the other sheets.
        if (!extrasRead) {
            extrasRead = true;
            extras = readSheetExtras(path);
            // Only trusted when it lines up with FreeXL's own sheet list.
            if (extras.size() != std::size_t(names.size())) extras.clear();
        }
        if (extras.empty()) return;
        // index was checked against names in loadSheet, and at this point extras has one entry per
        // name.
        const SheetExtras& x = extras[std::size_t(index)];
        if (!x.booleans.empty()) {
            // Both texts are appended once and shared by every boolean cell of the sheet.
            const SheetCells::Span yes = cells.buffer().appendLatin1("TRUE", 4);
            const SheetCells::Span no = cells.buffer().appendLatin1("FALSE", 5);
            // Only cells FreeXL saw: a record misread can then change a
            // 1 into TRUE at worst, never invent a cell.
            for (const SheetExtras::Boolean& b : x.booleans)
                if (!cells.cell(b.row, b.column).isEmpty()) cells.place(b.row, b.column, b.value ? yes : no);
        }
        // Each merged range of the sheet is passed to blankRange with 1-based bounds.
        for (const SheetExtras::Range& r : x.merges) cells.blankRange(r.top, r.left, r.bottom, r.right);
    }
};

} // namespace

std::unique_ptr<WorkbookBackend> OpenXls(const QString& path, ProbeResult& result)
{
    // The format is set first, so even a failed open reports the result as Xls.
    result.format = WorkbookFormat::Xls;
    auto book = std::make_unique<XlsWorkbook>();
    book->path = path;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &book->handle);
    if (rc != FREEXL_OK) {
        // The handle is closed here when FreeXL set one despite failing, then nulled so the
        // destructor does not close it again.
        if (book->handle) {
            freexl_close(book->handle);
            book->handle = nullptr;
        }
        result.outcome = WorkbookProbe::CannotOpen;
        result.message = workbook_text::Damaged();
        // The damaged message is the default and gets refined: running out of memory reads as too
        // large, and a compound file without a workbook is checked by its entry names.
        if (rc == FREEXL_INSUFFICIENT_MEMORY) {
            result.message = workbook_text::TooLarge();
        } else if (rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND) {
            const QStringList names = compoundFileNames(path);
            // Encryption entries mean a password-protected file. Any other readable directory is
            // another program's document, marked NotWorkbook, and an unreadable one stays damaged.
            if (names.contains(QStringLiteral("EncryptedPackage")) || names.contains(QStringLiteral("EncryptionInfo"))) {
                result.message = passwordText();
            } else if (!names.isEmpty()) {
                result.outcome = WorkbookProbe::NotWorkbook;
                result.message = QStringLiteral("엑셀 통합문서가 아닌 다른 프로그램의 문서입니다.");
            }
        }
        return nullptr;
    }
    unsigned int info = 0;
    if (freexl_get_info(book->handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        result.outcome = WorkbookProbe::CannotOpen;
        result.message = passwordText();
        return nullptr;
    }
    unsigned int count = 0;
    if (freexl_get_info(book->handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        result.outcome = WorkbookProbe::CannotOpen;
        result.message = workbook_text::Damaged();
        return nullptr;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        // A missing name for any sheet fails the whole open, so names lines up with FreeXL's sheet
        // indexes, which loadSheet and applyExtras both rely on.
        if (freexl_get_worksheet_name(book->handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name) {
            result.outcome = WorkbookProbe::CannotOpen;
            result.message = workbook_text::Damaged();
            return nullptr;
        }
        book->names << QString::fromUtf8(name);
    }
    result.outcome = WorkbookProbe::Readable;
    result.message.clear();
    return book;
}
