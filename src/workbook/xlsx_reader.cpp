// .xlsx: a zip of XML parts. Every part is streamed from the zip through
// expat in one pass, without building a tree: the sheet XML of a big order
// sheet can be tens of megabytes. Cell texts go straight into SheetCells'
// character buffer; shared strings are read once per open workbook and
// copied into each loaded sheet as one block.
#include "core/paths.h"
#include "grid/cell_text.h"
#include "workbook/workbook_backend.h"

#include <QFile>
#include <charconv>
#include <cstring>
#include <expat.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <zip.h>

using celltext::DateKind;
namespace limits = workbook_limits;

namespace {

// Strips any namespace prefix so names match whatever prefix the writer bound: "x:sheet" gives
// "sheet", and a name with no colon comes back as it is. The last colon is used.
const char* localName(const char* qname)
{
    const char* colon = std::strrchr(qname, ':');
    return colon ? colon + 1 : qname;
}

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Expat passes attributes as a null-terminated array of alternating name and value pointers, hence
// the step of two. Matching is on the local name, so asking for "id" also finds "r:id". The first
// match wins; nullptr means the attribute is absent.
const char* attribute(const char** attrs, const char* name)
{
    for (; *attrs; attrs += 2)
        if (is(localName(attrs[0]), name)) return attrs[1];
    return nullptr;
}

bool endsWith(std::string_view s, std::string_view tail)
{
    // The size test comes first so the offset passed to compare can never wrap below zero.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// OutsideGrid is kept apart from Malformed so callers can report a too-large sheet rather than a
// damaged one.
enum class RefStatus { Ok, Malformed, OutsideGrid };

// "AB12" to column 28, row 12. `row` is left alone when the reference has
// no digits ("AB").
RefStatus parseCellRef(const char* ref, int& row, int& column)
{
    // Letters are read as bijective base 26, with lower case folded to upper: "AB" is 1*26+2 = 28,
    // and "Z" is 26.
    const char* p = ref;
    int c = 0;
    while (true) {
        char ch = *p;
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') break;
        c = c * 26 + (ch - 'A' + 1);
        // The limit is checked after every letter, so a long run of letters stops before the int
        // can overflow.
        if (c > limits::kMaxColumns) return RefStatus::OutsideGrid;
        ++p;
    }
    // A reference with no letters at all, such as "12", is malformed.
    if (c == 0) return RefStatus::Malformed;
    int r = 0;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        // As with the letters, checking the limit per digit keeps r from overflowing.
        if (r > limits::kMaxRows) return RefStatus::OutsideGrid;
        digits = true;
        ++p;
    }
    // Trailing characters (for example the ":B2" of "A1:B2") and row zero ("A0") are malformed.
    // Outputs are written only on success, so a failed parse leaves row and column untouched.
    if (*p != '\0' || (digits && r == 0)) return RefStatus::Malformed;
    column = c;
    if (digits) row = r;
    return RefStatus::Ok;
}

// Accepts a complete unsigned decimal with optional surrounding ASCII whitespace. "12x", "-1", an
// all-blank text and values beyond uint64 all fail, the last because from_chars reports out of
// range.
bool parseUInt(std::string_view text, std::uint64_t& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

// Drops every byte at or below space, control characters included, not just the four that
// parseUInt drops. The view points into s, so s must outlive it.
std::string_view trimmed(const std::string& s)
{
    std::string_view v(s);
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
    return v;
}

// Strings in the file escape characters XML cannot hold as "_xHHHH_" (and
// a literal "_x" sequence as "_x005F_x..."); undo that in place.
void unescapeXString(std::string& s)
{
    // Without any "_x" there is nothing to undo and the string is not copied.
    if (s.find("_x") == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // An escape is exactly seven bytes: '_', 'x', four hex digits and a closing '_'.
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            unsigned cp = 0;
            // from_chars must consume exactly the four digits. A sequence like "_x00G1_" fails
            // here, and its bytes are copied unchanged.
            const auto r = std::from_chars(s.data() + i + 2, s.data() + i + 6, cp, 16);
            if (r.ec == std::errc() && r.ptr == s.data() + i + 6) {
                // The code point is written as UTF-8 in one, two or three bytes. Four hex digits
                // top out at 0xFFFF, so three bytes are always enough. For example, "_x00E9_"
                // (0xE9) becomes 0xC3 0xA9, and "_x000D_" becomes the single byte 0x0D.
                if (cp < 0x80) {
                    out.push_back(static_cast<char>(cp));
                } else if (cp < 0x800) {
                    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
                    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                } else {
                    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
                    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                }
                // This moves i onto the closing '_', and the loop's ++i steps past it.
                i += 6;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    s.swap(out);
}

// This text is used both for the compression-ratio refusal in sizeAllowed and for the unpacked
// byte count in Zip::parse.
QString zipBombText()
{
    return QStringLiteral("파일의 압축 구조가 비정상적입니다(압축을 풀면 지나치게 커지는 파일). 열 수 없습니다.");
}

// --- streaming one part through expat -------------------------------------

// Base of the handlers below: a handler that finds the part unusable calls
// fail(), which stops the parser.
struct Handler {
    // parsePart sets this before parsing starts, so fail() can stop the running parser.
    XML_Parser parser = nullptr;
    QString error;
    void fail(const QString& why)
    {
        // Only the first reason is kept, so a later fail() call cannot overwrite it.
        if (error.isEmpty()) error = why;
        // XML_FALSE makes the stop final. XML_ParseBuffer then returns a non-OK status, and
        // Zip::parse reports this handler's error instead of the generic damaged text.
        XML_StopParser(parser, XML_FALSE);
    }
};

// parsePart registers this for every part, so any DOCTYPE marks the part as damaged.
void XMLCALL rejectDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    // Office parts never carry a DTD; one that does is up to entity tricks.
    static_cast<Handler*>(data)->fail(workbook_text::Damaged());
}

// Owns the libzip archive for the whole life of the workbook, because sheets are unpacked later,
// one at a time, as they are loaded.
class Zip {
public:
    ~Zip()
    {
        // zip_discard closes the archive without writing anything back, which fits the read-only
        // open.
        if (zip_) zip_discard(zip_);
    }
    bool open(const QString& path, int* zipError)
    {
        int err = 0;
        // With ZIP_CHECKCONS, libzip checks the archive's consistency on open, so some damaged
        // files already fail here.
        zip_ = zip_open(LibraryFileName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        *zipError = err;
        return zip_ != nullptr;
    }
    // The entry's index, also when a writer spelled the name with other
    // letter cases or backslashes; -1 when there is none.
    zip_int64_t find(const std::string& name) const
    {
        // The exact spelling is tried first, so among entries that differ only in case the exactly
        // spelled one wins.
        zip_int64_t i = zip_name_locate(zip_, name.c_str(), 0);
        if (i < 0) i = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
        if (i < 0) {
            std::string back = name;
            for (char& c : back)
                if (c == '/') c = '\\';
            i = zip_name_locate(zip_, back.c_str(), ZIP_FL_NOCASE);
        }
        return i;
    }
    bool has(const std::string& name) const { return find(name) >= 0; }

    // Whether an entry may be unpacked at all.
    bool sizeAllowed(zip_int64_t index, QString* why) const
    {
        zip_stat_t st;
        // zip_stat_init clears the valid flags, so a field that libzip did not fill in is never
        // trusted.
        zip_stat_init(&st);
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
            *why = workbook_text::Damaged();
            return false;
        }
        // Each size is checked only when libzip marks it valid. A stat without sizes passes this
        // test, and the running byte count in parse still bounds it.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > limits::kMaxPartBytes) {
            *why = workbook_text::TooLarge();
            return false;
        }
        // The ratio test applies only above kRatioFloor, so small but highly compressible parts
        // are not refused. comp_size is clamped to at least 1 to rule out division by zero, and
        // the division is in integers.
        if ((st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE) && st.size > limits::kRatioFloor
            && st.size / std::max<zip_uint64_t>(st.comp_size, 1) > limits::kMaxRatio) {
            *why = zipBombText();
            return false;
        }
        return true;
    }

    // Streams the entry through the parser. The size limit is enforced on
    // the bytes actually unpacked, since the size in the zip's directory is
    // only what the file claims.
    bool parse(const std::string& name, XML_Parser parser, Handler& handler, QString* why) const
    {
        const zip_int64_t index = find(name);
        if (index < 0) {
            *why = workbook_text::Damaged();
            return false;
        }
        // This runs on every parse, so it also covers the _rels and workbook parts, which the
        // up-front check in OpenXlsx does not list.
        if (!sizeAllowed(index, why)) return false;
        zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
        if (!f) {
            *why = workbook_text::Damaged();
            return false;
        }
        // The part is read in 256 KiB pieces, so a large sheet never has to fit in memory as a
        // whole.
        constexpr int kChunk = 256 * 1024;
        std::uint64_t total = 0;
        bool ok = true;
        while (true) {
            // zip_fread fills expat's own buffer directly, with no extra copy. A null return means
            // expat could not allocate the buffer.
            void* buf = XML_GetBuffer(parser, kChunk);
            if (!buf) {
                *why = workbook_text::TooLarge();
                ok = false;
                break;
            }
            const zip_int64_t n = zip_fread(f, buf, kChunk);
            if (n < 0) {
                *why = workbook_text::Damaged();
                ok = false;
                break;
            }
            // This counts the bytes actually produced by decompression, not the size the directory
            // declares.
            total += static_cast<std::uint64_t>(n);
            if (total > limits::kMaxPartBytes) {
                *why = zipBombText();
                ok = false;
                break;
            }
            // n == 0 marks the final call, so expat reports a document that was never closed.
            if (XML_ParseBuffer(parser, static_cast<int>(n), n == 0) != XML_STATUS_OK) {
                *why = handler.error.isEmpty() ? workbook_text::Damaged() : handler.error;
                ok = false;
                break;
            }
            // The loop ends only after the final, empty call has gone through the parser.
            if (n == 0) break;
        }
        // Every exit from the loop is a break, so the entry is always closed here.
        zip_fclose(f);
        return ok;
    }

private:
    zip_t* zip_ = nullptr;
};

// Runs one handler over one part.
template <typename H>
bool parsePart(const Zip& zip, const std::string& name, H& handler, QString* why)
{
    // Each part gets a fresh parser with the encoding fixed to UTF-8, so no state carries over
    // from one part to the next.
    XML_Parser p = XML_ParserCreate("UTF-8");
    if (!p) {
        *why = workbook_text::TooLarge();
        return false;
    }
    // The parser is stored before parsing so the handler's fail() can stop it.
    handler.parser = p;
    XML_SetUserData(p, &handler);
    XML_SetStartDoctypeDeclHandler(p, rejectDoctype);
    XML_SetElementHandler(p, H::start, H::end);
    // Handlers without a text member (relationships, workbook, styles) get no character-data
    // callback at all.
    if constexpr (requires { &H::text; }) XML_SetCharacterDataHandler(p, H::text);
    const bool ok = zip.parse(name, p, handler, why);
    // The parser is freed whether or not the parse succeeded.
    XML_ParserFree(p);
    return ok;
}

// --- package structure -----------------------------------------------------

struct Relationship {
    std::string type;     // the last segment of the type URI ("worksheet")
    std::string target;   // the part's name inside the zip
};

// "xl/workbook.xml" gives "xl/". A name with no slash gives an empty string, meaning the package
// root.
std::string directoryOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and "a.xml" gives "_rels/a.xml.rels".
std::string relsOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return directoryOf(part) + "_rels/" + file + ".rels";
}

// A relationship target relative to the folder of its source part.
std::string resolve(const std::string& base, const std::string& target)
{
    // A leading slash means the target is relative to the package root, so base is ignored.
    std::string joined = (!target.empty() && target[0] == '/') ? target.substr(1) : base + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= makes the loop also handle the segment after the last slash.
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string seg = joined.substr(start, end - start);
        // ".." drops the previous segment but never climbs above the root, and empty or "."
        // segments vanish. Example: base "xl/" with target "../docProps/app.xml" gives
        // "docProps/app.xml", and "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

// Collects the relationships of one .rels part, keyed by Id. base must be set to the folder of the
// source part before parsing; it is empty for the package root.
struct RelsHandler : Handler {
    std::string base;
    std::unordered_map<std::string, Relationship> byId;
    static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attrs)
    {
        auto* h = static_cast<RelsHandler*>(data);
        if (!is(localName(name), "Relationship")) return;
        const char* id = attribute(attrs, "Id");
        const char* type = attribute(attrs, "Type");
        const char* target = attribute(attrs, "Target");
        const char* mode = attribute(attrs, "TargetMode");
        // Relationships missing an attribute, and external targets that point outside the package,
        // are skipped silently.
        if (!id || !type || !target || (mode && is(mode, "External"))) return;
        std::string t(type);
        // Only the last segment of the type URI is kept, so comparisons do not depend on the
        // namespace URI in front of it.
        const std::size_t slash = t.rfind('/');
        // If an Id appears twice, the later relationship replaces the earlier one.
        h->byId[id] = Relationship{slash == std::string::npos ? t : t.substr(slash + 1), resolve(h->base, target)};
    }
    static void XMLCALL end(void*, const XML_Char*) {}
};

// Gathers the sheet names with their relationship ids, in the order the workbook lists them, plus
// the date-system flag.
struct WorkbookHandler : Handler {
    struct Sheet {
        std::string name;
        std::string rid;
    };
    std::vector<Sheet> sheets;
    bool date1904 = false;
    static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attrs)
    {
        auto* h = static_cast<WorkbookHandler*>(data);
        const char* local = localName(name);
        if (is(local, "sheet")) {
            const char* n = attribute(attrs, "name");
            const char* rid = attribute(attrs, "id");
            // A sheet entry lacking its name or id stops the whole workbook as damaged.
            if (!n || !rid) return h->fail(workbook_text::Damaged());
            h->sheets.push_back(Sheet{n, rid});
        } else if (is(local, "workbookPr")) {
            const char* d = attribute(attrs, "date1904");
            // Only "1" or "true" selects the 1904 date system; if the attribute is absent or holds
            // anything else, the flag is false.
            h->date1904 = d && (is(d, "1") || is(d, "true"));
        }
    }
    static void XMLCALL end(void*, const XML_Char*) {}
};

// custom maps a numFmtId to the date kind of its format code. xfFormats holds the numFmtId of each
// xf in cellXfs, in order, so a cell's s attribute indexes it directly.
struct StylesHandler : Handler {
    std::unordered_map<int, DateKind> custom;
    std::vector<int> xfFormats;
    // These counters limit the xf and numFmt matches to their own lists. xf elements also occur
    // under cellStyleXfs, and those must not shift the cell indexes.
    int inNumFmts = 0;
    int inCellXfs = 0;
    static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attrs)
    {
        auto* h = static_cast<StylesHandler*>(data);
        const char* local = localName(name);
        if (is(local, "numFmts")) {
            ++h->inNumFmts;
        } else if (is(local, "cellXfs")) {
            ++h->inCellXfs;
        } else if (h->inNumFmts && is(local, "numFmt")) {
            const char* id = attribute(attrs, "numFmtId");
            const char* code = attribute(attrs, "formatCode");
            // atoi gives 0 for a non-numeric id, and a repeated id replaces the earlier entry.
            if (id && code) h->custom[std::atoi(id)] = celltext::ClassifyFormatCode(code);
        } else if (h->inCellXfs && is(local, "xf")) {
            const char* id = attribute(attrs, "numFmtId");
            // An xf without numFmtId still takes its slot, here as 0, so the indexes of later xf
            // entries stay aligned.
            h->xfFormats.push_back(id ? std::atoi(id) : 0);
        }
    }
    static void XMLCALL end(void* data, const XML_Char* name)
    {
        auto* h = static_cast<StylesHandler*>(data);
        const char* local = localName(name);
        if (is(local, "numFmts")) --h->inNumFmts;
        else if (is(local, "cellXfs")) --h->inCellXfs;
    }
};

// Shared strings: the text of every <si>, rich-text runs joined, phonetic
// guides (<rPh>) left out.
struct SharedStringsHandler : Handler {
    // The workbook's shared character buffer; it must be set before parsing.
    CellTextBuffer* store = nullptr;
    // One span per <si>, in document order, so a shared cell's value is an index into this vector.
    std::vector<CellTextBuffer::Span> spans;
    std::string current;
    bool inItem = false;
    int inPhonetic = 0;
    bool collecting = false;
    static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attrs)
    {
        auto* h = static_cast<SharedStringsHandler*>(data);
        const char* local = localName(name);
        if (is(local, "si")) {
            h->inItem = true;
            h->current.clear();
        } else if (is(local, "rPh")) {
            ++h->inPhonetic;
        } else if (is(local, "t")) {
            // collecting is decided afresh at each <t>. A <t> inside a phonetic run, or outside
            // any <si>, is not collected.
            h->collecting = h->inItem && h->inPhonetic == 0;
        } else if (is(local, "sst")) {
            const char* unique = attribute(attrs, "uniqueCount");
            std::uint64_t n = 0;
            // The reserve is capped at 1<<20 entries, so an inflated uniqueCount cannot force a
            // huge allocation.
            if (unique && parseUInt(unique, n)) h->spans.reserve(std::min<std::uint64_t>(n, 1u << 20));
        }
    }
    static void XMLCALL end(void* data, const XML_Char* name)
    {
        auto* h = static_cast<SharedStringsHandler*>(data);
        const char* local = localName(name);
        if (is(local, "t")) {
            h->collecting = false;
        } else if (is(local, "rPh")) {
            --h->inPhonetic;
        } else if (is(local, "si")) {
            h->inItem = false;
            // Escapes are undone on the joined text of the whole item, after all runs are
            // appended.
            unescapeXString(h->current);
            // Empty items still push a span, so the indexes of later strings keep matching the
            // sheet's s values.
            h->spans.push_back(h->store->appendUtf8(h->current.data(), h->current.size()));
            // The size limit is checked after each item; fail() stops the parse.
            if (h->store->size() > limits::kMaxCharacters) h->fail(workbook_text::TooLarge());
        }
    }
    static void XMLCALL text(void* data, const XML_Char* s, int len)
    {
        auto* h = static_cast<SharedStringsHandler*>(data);
        // Expat can deliver one text node in several pieces, so the pieces are appended.
        if (h->collecting) h->current.append(s, static_cast<std::size_t>(len));
    }
};

// --- one worksheet ---------------------------------------------------------

enum class CellType : std::uint8_t { Number, Shared, Inline, FormulaText, Boolean, Error, IsoDate };

// Streams one worksheet into SheetCells. Each <c> resets the per-cell state, the value text is
// gathered in between, and endCell turns it into a placed span. loadSheet sets cells, shared,
// sharedBase, xfKinds and date1904 before parsing.
struct SheetHandler : Handler {
    SheetCells* cells = nullptr;
    // The shared spans hold offsets into the shared block alone. sharedBase is where that block
    // starts in this sheet's buffer.
    const std::vector<SheetCells::Span>* shared = nullptr;
    std::uint32_t sharedBase = 0;
    // Indexed by a cell's s attribute; empty when the workbook has no styles part.
    const std::vector<DateKind>* xfKinds = nullptr;
    bool date1904 = false;

    // Both are 1-based and carry over between elements, so a row or cell without an r attribute
    // follows the previous one.
    int row = 0;
    int column = 0;
    CellType type = CellType::Number;
    DateKind dateKind = DateKind::None;
    bool inCell = false;
    bool inValue = false;
    bool inInline = false;
    int inPhonetic = 0;
    bool inInlineText = false;
    std::string value;
    // The TRUE and FALSE texts are appended once per sheet, on the first boolean cell, and every
    // boolean cell reuses those spans.
    SheetCells::Span trueSpan, falseSpan;
    bool haveBooleans = false;

    // 1-based and inclusive on all sides.
    struct Range {
        int top, left, bottom, right;
    };
    std::vector<Range> merges;

    static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attrs)
    {
        auto* h = static_cast<SheetHandler*>(data);
        const char* local = localName(name);
        // Dispatching on the first letter avoids string compares for the very frequent c, v and t
        // elements.
        switch (local[0]) {
        case 'c':
            if (local[1] == '\0') return h->startCell(attrs);
            break;
        case 'v':
            if (local[1] == '\0' && h->inCell) {
                h->inValue = true;
                return;
            }
            break;
        case 't':
            // This catches the <t> of plain inline strings and of each rich-text run, so the runs
            // are joined. Phonetic text is left out.
            if (local[1] == '\0' && h->inInline && h->inPhonetic == 0) {
                h->inInlineText = true;
                return;
            }
            break;
        case 'r':
            // Any other element whose name starts with 'r' is ignored, including a rich-text run
            // <r>; its <t> children are handled by the 't' case.
            if (is(local, "row")) return h->startRow(attrs);
            if (is(local, "rPh")) ++h->inPhonetic;
            return;
        case 'i':
            // An inline string starts a fresh value, whatever a <v> may have gathered before it.
            if (is(local, "is") && h->inCell) {
                h->inInline = true;
                h->value.clear();
            }
            return;
        case 'm':
            if (is(local, "mergeCell")) return h->addMerge(attribute(attrs, "ref"));
            return;
        default:
            break;
        }
    }

    static void XMLCALL end(void* data, const XML_Char* name)
    {
        auto* h = static_cast<SheetHandler*>(data);
        const char* local = localName(name);
        // Single-letter end tags are handled first, because they are the common case.
        if (local[1] == '\0') {
            switch (local[0]) {
            case 'c':
                // endCell runs only for a cell that startCell opened.
                if (h->inCell) h->endCell();
                return;
            case 'v':
                h->inValue = false;
                return;
            case 't':
                h->inInlineText = false;
                return;
            default:
                return;
            }
        }
        if (is(local, "is")) h->inInline = false;
        else if (is(local, "rPh")) --h->inPhonetic;
    }

    static void XMLCALL text(void* data, const XML_Char* s, int len)
    {
        auto* h = static_cast<SheetHandler*>(data);
        // Only <v> and inline <t> text is kept, so a formula's <f> text never reaches the value.
        if (h->inValue || h->inInlineText) h->value.append(s, static_cast<std::size_t>(len));
    }

    // An explicit r sets the row; without one, the row after the previous one is used.
    void startRow(const char** attrs)
    {
        const char* r = attribute(attrs, "r");
        std::uint64_t n = 0;
        if (r) {
            // r="0" or a non-number marks the sheet as damaged, while a row beyond the grid
            // reports it as too large.
            if (!parseUInt(r, n) || n == 0) return fail(workbook_text::Damaged());
            if (n > static_cast<std::uint64_t>(limits::kMaxRows)) return fail(workbook_text::TooLarge());
            row = static_cast<int>(n);
        } else {
            if (row >= limits::kMaxRows) return fail(workbook_text::TooLarge());
            ++row;
        }
        // Resetting the column makes cells without r start at column 1 in each row.
        column = 0;
    }

    void startCell(const char** attrs)
    {
        const char* ref = nullptr;
        const char* t = nullptr;
        const char* s = nullptr;
        // Only attributes whose local name is one letter are considered, which is enough to pick
        // out r, t and s.
        for (const char** a = attrs; *a; a += 2) {
            const char* n = localName(a[0]);
            if (n[1] != '\0') continue;
            if (n[0] == 'r') ref = a[1];
            else if (n[0] == 't') t = a[1];
            else if (n[0] == 's') s = a[1];
        }
        // A cell outside any <row> counts as row 1.
        if (row == 0) row = 1;
        if (ref) {
            // parseCellRef updates the column, and the row only when the reference has digits, so
            // "B" keeps the current row.
            const RefStatus st = parseCellRef(ref, row, column);
            if (st != RefStatus::Ok)
                return fail(st == RefStatus::OutsideGrid ? workbook_text::TooLarge() : workbook_text::Damaged());
        } else {
            if (column >= limits::kMaxColumns) return fail(workbook_text::TooLarge());
            ++column;
        }
        // A missing or unrecognised t, such as t="n", means a number.
        type = CellType::Number;
        if (t) {
            if (is(t, "s")) type = CellType::Shared;
            else if (is(t, "inlineStr")) type = CellType::Inline;
            else if (is(t, "str")) type = CellType::FormulaText;
            else if (is(t, "b")) type = CellType::Boolean;
            else if (is(t, "e")) type = CellType::Error;
            else if (is(t, "d")) type = CellType::IsoDate;
        }
        dateKind = DateKind::None;
        if (s) {
            std::uint64_t xf = 0;
            // An unparsable s, or one past the end of xfKinds, leaves the cell without a date
            // kind.
            if (parseUInt(s, xf) && xf < xfKinds->size()) dateKind = (*xfKinds)[xf];
        }
        value.clear();
        inCell = true;
    }

    void endCell()
    {
        inCell = false;
        inValue = false;
        inInline = false;
        inInlineText = false;
        // A cell with no value text, for example one holding only a formula, places nothing.
        if (value.empty()) return;
        switch (type) {
        case CellType::Shared: {
            std::uint64_t i = 0;
            // A shared index that does not exist stops the whole sheet as damaged.
            if (!parseUInt(value, i) || i >= shared->size()) return fail(workbook_text::Damaged());
            SheetCells::Span span = (*shared)[i];
            if (span.length == 0) return;
            // Example: if the shared block starts at 5000, a string at offset 12 becomes offset
            // 5012 in this sheet's buffer.
            span.offset += sharedBase;
            return put(span);
        }
        case CellType::Number:
            return putNumber();
        case CellType::Boolean: {
            if (!haveBooleans) {
                trueSpan = cells->buffer().appendLatin1("TRUE", 4);
                falseSpan = cells->buffer().appendLatin1("FALSE", 5);
                haveBooleans = true;
            }
            const std::string_view v = trimmed(value);
            // Only "1" or "true" gives TRUE; anything else, "0" included, gives FALSE.
            return put(v == "1" || v == "true" ? trueSpan : falseSpan);
        }
        case CellType::IsoDate:
            return putIsoDate();
        case CellType::Inline:
        case CellType::FormulaText:
            // Inline and formula-string texts may carry _xHHHH_ escapes. Error codes such as
            // "#N/A" are stored as they are.
            unescapeXString(value);
            [[fallthrough]];
        case CellType::Error:
            return put(cells->buffer().appendUtf8(value.data(), value.size()));
        }
    }

    void putNumber()
    {
        const std::string_view v = trimmed(value);
        if (v.empty()) return;
        // Whole numbers as spreadsheet programs write them ("12000", "-2")
        // are already the text to show.
        if (dateKind == DateKind::None && v.size() <= 15) {
            std::size_t i = v[0] == '-' ? 1 : 0;
            // plain needs at least one digit, no leading zero unless the whole number is "0", and
            // not "-0". So "12000" and "-2" are kept verbatim, while "007", "-0" and "1.5" go
            // through from_chars.
            bool plain = i < v.size() && (v[i] != '0' || v.size() == i + 1) && !(i == 1 && v == "-0");
            for (std::size_t k = i; plain && k < v.size(); ++k) plain = v[k] >= '0' && v[k] <= '9';
            if (plain) return put(cells->buffer().appendLatin1(v.data(), v.size()));
        }
        double d = 0;
        // from_chars also accepts forms like "1.5E+3"; a leading '+' makes it fail here.
        const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
        if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
            // Not a number after all: keep what the file says rather than lose it.
            return put(cells->buffer().appendUtf8(v.data(), v.size()));
        }
        char buf[celltext::kBufferSize];
        std::size_t n = 0;
        // Date-styled cells are formatted as dates first. A zero length from FormatSerialDate
        // falls back to plain number formatting.
        if (dateKind != DateKind::None) n = celltext::FormatSerialDate(d, date1904, dateKind, buf);
        if (n == 0) n = celltext::FormatNumber(d, buf);
        put(cells->buffer().appendLatin1(buf, n));
    }

    // t="d": an ISO 8601 text; shown like a date cell of the other kind.
    void putIsoDate()
    {
        std::string v(trimmed(value));
        // The 'T' becomes a space, anything after the seconds (a fraction or a time zone) is cut,
        // and a midnight time is dropped, leaving only the date. Texts shorter than 19 characters,
        // or without 'T' at position 10, are kept as they are.
        if (v.size() >= 19 && v[10] == 'T') {
            v[10] = ' ';
            v.resize(19);
            if (v.compare(11, 8, "00:00:00") == 0) v.resize(10);
        }
        put(cells->buffer().appendUtf8(v.data(), v.size()));
    }

    void put(SheetCells::Span span)
    {
        // An empty span is never placed, so it cannot overwrite a cell.
        if (span.length == 0) return;
        cells->place(column, row, span);
        // The limits are checked after every placement, and fail() stops the parser mid-part.
        if (cells->slotCount() > limits::kMaxSlots || cells->buffer().size() > limits::kMaxCharacters)
            fail(workbook_text::TooLarge());
    }

    void addMerge(const char* ref)
    {
        if (!ref) return;
        // "A1:C3" is split at the colon. A single reference such as "B2" becomes a one-cell range.
        std::string a(ref);
        std::string b;
        const std::size_t colon = a.find(':');
        if (colon != std::string::npos) {
            b = a.substr(colon + 1);
            a.resize(colon);
        } else {
            b = a;
        }
        // Range{} starts at zero, and parseCellRef leaves the row alone for a reference without
        // digits. So whole-column merges like "A:C" fail the zero test and are skipped.
        Range range{};
        if (parseCellRef(a.c_str(), range.top, range.left) != RefStatus::Ok
            || parseCellRef(b.c_str(), range.bottom, range.right) != RefStatus::Ok
            || range.top == 0 || range.bottom == 0)
            return;   // a merge we cannot read only leaves a value visible
        // A reversed range such as "C3:A1" is turned the usual way round.
        if (range.top > range.bottom) std::swap(range.top, range.bottom);
        if (range.left > range.right) std::swap(range.left, range.right);
        merges.push_back(range);
    }
};

// --- the workbook ----------------------------------------------------------

class XlsxWorkbook : public WorkbookBackend {
public:
    // Stays open for as long as the workbook lives, because each loadSheet call unpacks its part
    // from it.
    Zip zip;
    struct Sheet {
        QString name;
        std::string part;
    };
    // Worksheets only; sheetNames and loadSheet both use these indexes.
    std::vector<Sheet> sheets;
    std::string sharedStringsPart;
    std::string stylesPart;
    bool date1904 = false;

    QStringList sheetNames() const override
    {
        QStringList out;
        for (const Sheet& s : sheets) out << s.name;
        return out;
    }

    bool loadSheet(int index, SheetCells& cells, QString* error) override
    {
        // Cleared first, so every failure path leaves the target empty.
        cells.clear();
        if (index < 0 || index >= static_cast<int>(sheets.size())) {
            *error = QStringLiteral("시트가 없습니다.");
            return false;
        }
        // Styles and shared strings are parsed once, on the first successful call, and reused for
        // every later sheet.
        if (!loadShared(error)) return false;

        // The shared strings go first into the sheet's buffer as one block;
        // cells that use one point into that block.
        const std::uint32_t base = cells.buffer().appendBuffer(sharedChars);

        SheetHandler h;
        h.cells = &cells;
        h.shared = &sharedSpans;
        h.sharedBase = base;
        h.xfKinds = &xfKinds;
        h.date1904 = date1904;
        // On failure any cells placed so far are dropped, so no half-read sheet is seen.
        if (!parsePart(zip, sheets[index].part, h, error)) {
            cells.clear();
            return false;
        }
        // The values blankRange returns are summed over all merges. Once the sum passes four times
        // the slot limit, the load gives up, which bounds the work that a long or overlapping
        // merge list can cause.
        std::size_t visits = 0;
        for (const SheetHandler::Range& r : h.merges) {
            // Spreadsheet programs keep only the top-left value of a merged
            // range; a writer that left values under the rest of it must
            // not make them reappear here.
            visits += cells.blankRange(r.top, r.left, r.bottom, r.right);
            if (visits > 4 * limits::kMaxSlots) {
                cells.clear();
                *error = workbook_text::Damaged();
                return false;
            }
        }
        // finish() runs only after parsing and merge blanking have both succeeded.
        cells.finish();
        return true;
    }

private:
    // Set only once styles and shared strings have both parsed, so a failed attempt is retried on
    // the next load.
    bool sharedLoaded = false;
    CellTextBuffer sharedChars;
    std::vector<CellTextBuffer::Span> sharedSpans;   // one per string, into sharedChars
    std::vector<DateKind> xfKinds;

    bool loadShared(QString* error)
    {
        if (sharedLoaded) return true;
        // Cleared so that a retry after an earlier failure does not append a second set of kinds.
        xfKinds.clear();
        // Without a styles part, xfKinds stays empty and no cell is treated as a date.
        if (!stylesPart.empty() && zip.has(stylesPart)) {
            StylesHandler sh;
            if (!parsePart(zip, stylesPart, sh, error)) return false;
            xfKinds.reserve(sh.xfFormats.size());
            for (int id : sh.xfFormats) {
                const auto it = sh.custom.find(id);
                // A custom format with the same id takes precedence over the built-in kind.
                xfKinds.push_back(it != sh.custom.end() ? it->second : celltext::BuiltinFormatKind(id));
            }
        }
        if (!sharedStringsPart.empty() && zip.has(sharedStringsPart)) {
            SharedStringsHandler sh;
            sh.store = &sharedChars;
            if (!parsePart(zip, sharedStringsPart, sh, error)) {
                // Both are cleared on failure, so the next call starts from scratch; sharedSpans
                // is assigned only on success.
                sharedChars.clear();
                xfKinds.clear();
                return false;
            }
            sharedSpans = std::move(sh.spans);
        }
        sharedLoaded = true;
        return true;
    }
};

} // namespace

std::unique_ptr<WorkbookBackend> OpenXlsx(const QString& path, ProbeResult& result)
{
    // The format is set first, so the caller has it even when opening fails.
    result.format = WorkbookFormat::Xlsx;
    auto book = std::make_unique<XlsxWorkbook>();
    int zipError = 0;
    if (!book->zip.open(path, &zipError)) {
        result.outcome = WorkbookProbe::CannotOpen;
        // Open and read errors get an access-problem message; every other libzip error is reported
        // as damage.
        result.message = zipError == ZIP_ER_OPEN || zipError == ZIP_ER_READ
                             ? QStringLiteral("파일을 읽을 수 없습니다. 다른 프로그램이 사용 중이거나 읽기 권한이 없습니다.")
                             : workbook_text::Damaged();
        return nullptr;
    }

    // The main part is named by the package's relationships; files from
    // careless writers without them still have it at the usual place.
    std::string workbookPart;
    QString why;
    if (book->zip.has("_rels/.rels")) {
        RelsHandler rels;
        if (!parsePart(book->zip, "_rels/.rels", rels, &why)) {
            result.outcome = WorkbookProbe::CannotOpen;
            result.message = why;
            return nullptr;
        }
        for (const auto& [id, rel] : rels.byId)
            if (rel.type == "officeDocument" && endsWith(rel.target, ".xml")) workbookPart = rel.target;
    }
    if (workbookPart.empty() && book->zip.has("xl/workbook.xml")) workbookPart = "xl/workbook.xml";
    if (workbookPart.empty() || !book->zip.has(workbookPart)) {
        result.outcome = WorkbookProbe::NotWorkbook;
        // A zip that is not an .xlsx gets a message naming a binary workbook, an OpenDocument file
        // or a plain archive, depending on which telltale entry it holds.
        if (book->zip.has("xl/workbook.bin"))
            result.message = QStringLiteral("엑셀 바이너리 통합문서(.xlsb)는 지원되지 않습니다. 엑셀에서 .xlsx 또는 .xls 형식으로 저장해 주세요.");
        else if (book->zip.has("content.xml"))
            result.message = QStringLiteral("OpenDocument 스프레드시트(.ods)는 지원되지 않습니다. .xlsx 또는 .xls 형식으로 저장해 주세요.");
        else
            result.message = QStringLiteral("엑셀 통합문서가 아닌 압축 파일입니다.");
        return nullptr;
    }

    WorkbookHandler wb;
    RelsHandler rels;
    // Targets in the workbook's relationships are relative to the workbook's own folder.
    rels.base = directoryOf(workbookPart);
    const std::string relsPart = relsOf(workbookPart);
    if (!parsePart(book->zip, workbookPart, wb, &why)
        || (book->zip.has(relsPart) && !parsePart(book->zip, relsPart, rels, &why))) {
        result.outcome = WorkbookProbe::CannotOpen;
        result.message = why;
        return nullptr;
    }
    book->date1904 = wb.date1904;
    // The shared-strings and styles parts are found through the workbook's relationships, not at
    // fixed names.
    for (const auto& [id, rel] : rels.byId) {
        if (rel.type == "sharedStrings") book->sharedStringsPart = rel.target;
        else if (rel.type == "styles") book->stylesPart = rel.target;
    }
    for (const WorkbookHandler::Sheet& s : wb.sheets) {
        const auto it = rels.byId.find(s.rid);
        // Any sheet whose relationship is missing, or whose target is not in the archive, fails
        // the whole workbook as damaged.
        if (it == rels.byId.end() || !book->zip.has(it->second.target)) {
            result.outcome = WorkbookProbe::CannotOpen;
            result.message = workbook_text::Damaged();
            return nullptr;
        }
        if (it->second.type != "worksheet") continue;   // chart and dialog sheets hold no cells
        book->sheets.push_back(XlsxWorkbook::Sheet{QString::fromUtf8(s.name), it->second.target});
    }

    // Refuse now rather than half-way through a load: every part a load
    // would unpack must be of a sane size.
    std::vector<std::string> parts{book->sharedStringsPart, book->stylesPart};
    // The list can hold empty names when the workbook has no shared-strings or styles part; those
    // are skipped.
    for (const XlsxWorkbook::Sheet& s : book->sheets) parts.push_back(s.part);
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        const zip_int64_t index = book->zip.find(part);
        // Parts not found are skipped here: shared strings and styles are optional, and sheet
        // parts were already checked above.
        if (index >= 0 && !book->zip.sizeAllowed(index, &why)) {
            result.outcome = WorkbookProbe::CannotOpen;
            result.message = why;
            return nullptr;
        }
    }
    // Success leaves an empty message.
    result.outcome = WorkbookProbe::Readable;
    result.message.clear();
    return book;
}
