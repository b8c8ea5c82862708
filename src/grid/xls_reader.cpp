// .xls: BIFF5/BIFF8 workbooks inside a compound file, read by FreeXL.
// FreeXL only says "no workbook stream" for a compound file that is some
// other document, so the container's directory is read here to tell an
// encrypted .xlsx (which is such a compound file) from a Word document.
#include "grid/cell_text.h"
#include "grid/workbook_backend.h"

#include <QFile>
#include <cstring>
#include <freexl.h>
#include <unordered_map>

namespace {

std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The names of all entries of a compound file's directory; empty when the
// container is too damaged to tell.
QStringList compoundFileNames(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray header = f.read(512);
    if (header.size() < 512) return {};
    const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
    const int shift = le16(h + 0x1E);
    if (shift != 9 && shift != 12) return {};
    const qint64 sectorSize = qint64(1) << shift;
    const qint64 sectorCount = (f.size() - 512 + sectorSize - 1) / sectorSize;
    const std::uint32_t kLast = 0xFFFFFFFA;   // ids above are markers

    auto readSector = [&](std::uint32_t id, QByteArray& out) {
        if (id >= sectorCount || !f.seek((qint64(id) + 1) * sectorSize)) return false;
        out = f.read(sectorSize);
        return out.size() == sectorSize;
    };

    // The FAT's own sectors: 109 listed in the header, the rest in a chain.
    std::vector<std::uint32_t> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const std::uint32_t id = le32(h + 0x4C + 4 * i);
        if (id <= kLast) fatSectors.push_back(id);
    }
    std::uint32_t difat = le32(h + 0x44);
    QByteArray sector;
    for (qint64 guard = 0; difat <= kLast && guard < sectorCount; ++guard) {
        if (!readSector(difat, sector)) return {};
        const auto* p = reinterpret_cast<const unsigned char*>(sector.constData());
        const qint64 perSector = sectorSize / 4 - 1;
        for (qint64 i = 0; i < perSector; ++i) {
            const std::uint32_t id = le32(p + 4 * i);
            if (id <= kLast) fatSectors.push_back(id);
        }
        difat = le32(p + 4 * perSector);
    }
    if (qint64(fatSectors.size()) > sectorCount) return {};
    std::vector<std::uint32_t> fat;
    fat.reserve(fatSectors.size() * std::size_t(sectorSize / 4));
    for (std::uint32_t id : fatSectors) {
        if (!readSector(id, sector)) return {};
        const auto* p = reinterpret_cast<const unsigned char*>(sector.constData());
        for (qint64 i = 0; i < sectorSize / 4; ++i) fat.push_back(le32(p + 4 * i));
    }

    QStringList names;
    std::uint32_t dir = le32(h + 0x30);
    for (qint64 guard = 0; dir <= kLast && guard < sectorCount; ++guard) {
        if (!readSector(dir, sector)) return {};
        const auto* p = reinterpret_cast<const unsigned char*>(sector.constData());
        for (qint64 e = 0; e + 128 <= sectorSize; e += 128) {
            const int bytes = le16(p + e + 64);
            if (p[e + 66] == 0 || bytes < 2 || bytes > 64) continue;
            names << QString::fromUtf16(reinterpret_cast<const char16_t*>(p + e), bytes / 2 - 1);
        }
        dir = dir < fat.size() ? fat[dir] : 0xFFFFFFFE;
    }
    return names;
}

QString passwordText()
{
    return QStringLiteral("암호로 보호된 파일입니다. 엑셀에서 암호를 해제하고 저장한 뒤 다시 시도해 주세요.");
}

class XlsWorkbook : public WorkbookBackend {
public:
    const void* handle = nullptr;
    QStringList names;

    ~XlsWorkbook() override
    {
        if (handle) freexl_close(handle);
    }

    QStringList sheetNames() const override { return names; }

    bool loadSheet(int index, SheetCells& cells, QString* error) override
    {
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
            if (text.size() > workbook_limits::kMaxCharacters) {
                cells.clear();
                *error = workbook_text::TooLarge();
                return false;
            }
        }
        cells.finish();
        return true;
    }
};

} // namespace

std::unique_ptr<WorkbookBackend> OpenXls(const QString& path, ProbeResult& result)
{
    result.format = WorkbookFormat::Xls;
    auto book = std::make_unique<XlsWorkbook>();
    const int rc = freexl_open(QFile::encodeName(path).constData(), &book->handle);
    if (rc != FREEXL_OK) {
        if (book->handle) {
            freexl_close(book->handle);
            book->handle = nullptr;
        }
        result.outcome = WorkbookProbe::CannotOpen;
        result.message = workbook_text::Damaged();
        if (rc == FREEXL_INSUFFICIENT_MEMORY) {
            result.message = workbook_text::TooLarge();
        } else if (rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND) {
            const QStringList names = compoundFileNames(path);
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
