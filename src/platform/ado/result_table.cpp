// Column-wise storage of a fully read result. Each cell is a one-byte tag and an
// eight-byte slot (or less, see Column); texts live in one buffer per column, kept one byte per
// character while every character fits (Latin-1) and widened to UTF-16 on the
// first character that does not. Variants are built only when a cell is read.
#include "platform/ado/backend.h"
#include "platform/ado/sql_values.h"
#include "platform/runtime/text.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

namespace ado::detail {

namespace {

enum Tag : quint8 { TNull, TInt, TReal, TText, TBool, TCurrency, TDate, TOther };

union Slot {
    qint64 i;
    double d;
    struct { quint32 offset; quint32 length; } t;
};
static_assert(sizeof(Slot) == 8);

// Mappings of released results, kept for the next result. Writing into pages
// already in use is many times faster than the first write into fresh pages
// (which the kernel, and under a hypervisor the host too, must first provide),
// so a query run again fills the buffers of the previous one instead of new
// ones. At most kKeepBytes are kept; the largest go back to the system first.
class MappingPool {
public:
    static constexpr size_t kKeepBytes = size_t(64) << 20;

    // Never destroyed: results held by other objects of static lifetime may be
    // released after it would have been.
    static MappingPool &instance()
    {
        static MappingPool *pool = new MappingPool;
        return *pool;
    }

    // The smallest kept mapping of at least `bytes` (its size in `got`); null when none.
    void *take(size_t bytes, size_t &got)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = kept_.lower_bound(bytes);
        if (it == kept_.end())
            return nullptr;
        got = it->first;
        void *p = it->second;
        held_ -= got;
        kept_.erase(it);
        return p;
    }

    void give(void *p, size_t bytes)
    {
        std::vector<std::pair<void *, size_t>> drop;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            kept_.emplace(bytes, p);
            held_ += bytes;
            while (held_ > kKeepBytes) {
                const auto largest = std::prev(kept_.end());
                drop.emplace_back(largest->second, largest->first);
                held_ -= largest->first;
                kept_.erase(largest);
            }
        }
        for (const auto &[q, n] : drop)
            ::munmap(q, n);
    }

private:
    std::mutex mutex_;
    std::multimap<size_t, void *> kept_;
    size_t held_ = 0;
};

// A growable array of plain values. Small arrays live on the heap; from 256 KB on
// they move to their own anonymous mapping: one kept from a released result when
// there is one large enough, else a new one, grown by remapping (no copies of
// what was already read). A new mapping's pages are populated a step at a time
// as the values reach them, each step by one call, which spares the page-by-page
// faults that otherwise dominate the reading of a large result, while the room
// reserved ahead by the doubling stays address space, not memory, until used.
template <typename T>
class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr size_t kMappedFrom = size_t(256) << 10;
    static constexpr size_t kChunk = size_t(256) << 10;
    static constexpr size_t kPage = 4096;
    static constexpr size_t kPopulateStep = size_t(64) << 10;
    // A result of a few rows (the common one-row read) starts with a small store and
    // keeps it as it is: the room left is at most this much.
    static constexpr size_t kSmall = 64;
public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer &) = delete;
    PodBuffer &operator=(const PodBuffer &) = delete;
    ~PodBuffer() { clear(); }

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    size_t bytesHeld() const { return mapped_ ? mappedBytes_ : capacity_ * sizeof(T); }
    T &operator[](size_t i) { return data_[i]; }
    const T &operator[](size_t i) const { return data_[i]; }
    const T *data() const { return data_; }

    void push_back(T v)
    {
        if (size_ >= capacity_)
            grow(size_ + 1);
        data_[size_++] = v;
    }
    // Makes room for n more values and returns where they go.
    T *extend(size_t n)
    {
        if (size_ + n > capacity_)
            grow(size_ + n);
        T *p = data_ + size_;
        size_ += n;
        return p;
    }
    void truncate(size_t n) { size_ = n; }
    void erase(size_t i)
    {
        std::memmove(data_ + i, data_ + i + 1, (size_ - i - 1) * sizeof(T));
        --size_;
    }
    // Gives back the unused room.
    void shrink()
    {
        if (!mapped_) {
            if (capacity_ * sizeof(T) > kSmall)
                resizeHeap(size_);
            return;
        }
        const size_t bytes = std::max(kPage, roundUp(size_ * sizeof(T), kPage));
        if (bytes < mappedBytes_) {
            void *p = ::mremap(data_, mappedBytes_, bytes, 0);
            if (p != MAP_FAILED) {
                mappedBytes_ = bytes;
                populated_ = std::min(populated_, bytes);
                capacity_ = bytes / sizeof(T);
            }
        }
    }
    // Empties it for another result: a small store keeps its room, any other is
    // given back.
    void recycle()
    {
        if (mapped_ || capacity_ * sizeof(T) > kSmall)
            clear();
        size_ = 0;
    }
    void clear()
    {
        if (mapped_)
            MappingPool::instance().give(data_, mappedBytes_);
        else
            std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = mappedBytes_ = populated_ = 0;
        mapped_ = false;
    }

private:
    static size_t roundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

    void grow(size_t needed)
    {
        if (mapped_ && needed * sizeof(T) <= mappedBytes_) {
            populate(needed);
            return;
        }
        const size_t wanted = std::max<size_t>({needed, capacity_ * 2, kSmall / sizeof(T)});
        if (wanted * sizeof(T) < kMappedFrom) {
            resizeHeap(wanted);
            return;
        }
        resizeMapped(roundUp(wanted * sizeof(T), kChunk));
        populate(needed);
    }

    void resizeHeap(size_t n)
    {
        if (n == capacity_)
            return;
        if (n == 0) {
            clear();
            return;
        }
        T *p = static_cast<T *>(std::realloc(data_, n * sizeof(T)));
        if (!p)
            throw std::bad_alloc();
        data_ = p;
        capacity_ = n;
    }

    void resizeMapped(size_t bytes)
    {
        size_t kept = 0;
        if (void *p = MappingPool::instance().take(bytes, kept)) {
            std::memcpy(p, data_, size_ * sizeof(T));
            if (mapped_)
                MappingPool::instance().give(data_, mappedBytes_);
            else
                std::free(data_);
            data_ = static_cast<T *>(p);
            mappedBytes_ = kept;
            populated_ = kept;   // a released result's pages are resident already
            capacity_ = kept / sizeof(T);
            mapped_ = true;
            return;
        }
        void *p;
        if (mapped_) {
            p = ::mremap(data_, mappedBytes_, bytes, MREMAP_MAYMOVE);
        } else {
            p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) {
                std::memcpy(p, data_, size_ * sizeof(T));
                std::free(data_);
            }
        }
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        if (!mapped_)
            populated_ = 0;
        data_ = static_cast<T *>(p);
        mappedBytes_ = bytes;
        mapped_ = true;
    }

    // Makes the mapping resident up to `needed` values and a step beyond (not past
    // its end); the capacity is what is resident, so that the next value past it
    // comes back here.
    void populate(size_t needed)
    {
        const size_t end = std::min(mappedBytes_, roundUp(needed * sizeof(T) + kPopulateStep, kPage));
        if (end > populated_) {
#ifdef MADV_POPULATE_WRITE
            ::madvise(reinterpret_cast<char *>(data_) + populated_, end - populated_, MADV_POPULATE_WRITE);
#endif
            populated_ = end;
        }
        capacity_ = populated_ / sizeof(T);
    }

    T *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t mappedBytes_ = 0;
    size_t populated_ = 0;   // bytes of the mapping made resident
    bool mapped_ = false;
};

} // namespace

// Two savings keep a column near the size of its values. While every cell has
// the same tag (no nulls in a column of one type, the common case) the tags are
// not stored. While a column holds only texts and nulls, each row keeps only
// where its text ends (it starts where the row before ends): four bytes a cell
// instead of an eight-byte slot. That holds because rows are appended in order
// and each text is stored as its row is appended. A cell of another tag keeps
// the tags; a number, or a cell written or removed later (which leaves texts out
// of row order), turns the column to slots, one per row.
struct ResultTable::Column {
    PodBuffer<quint8> tags;          // one per row, once `tagsKept`
    quint8 sameTag = TNull;          // every row's tag while not `tagsKept`
    bool tagsKept = false;
    PodBuffer<quint32> ends;         // texts and nulls only: where each row's text ends
    PodBuffer<Slot> cells;           // one per row, once `slotted`
    bool slotted = false;
    size_t count = 0;                // rows
    PodBuffer<char> narrow;          // Latin-1 texts while `wide` is false
    PodBuffer<char16_t> widebuf;     // UTF-16 texts once `wide` is true
    bool wide = false;
    std::vector<vb::Variant> others; // values of no compact kind (rare)

    quint8 tag(size_t row) const { return tagsKept ? tags[row] : sameTag; }

    Slot slot(size_t row) const
    {
        if (slotted)
            return cells[row];
        Slot s;
        s.t.offset = row == 0 ? 0 : ends[row - 1];
        s.t.length = ends[row] - s.t.offset;
        return s;
    }

    void keepTags()
    {
        if (tagsKept)
            return;
        if (count > 0)
            std::memset(tags.extend(count), sameTag, count);
        tagsKept = true;
    }

    void useSlots()
    {
        if (slotted)
            return;
        Slot *out = count > 0 ? cells.extend(count) : nullptr;
        for (size_t r = 0; r < count; ++r) {
            if (tag(r) == TText) {
                out[r] = slot(r);
            } else {
                out[r].i = 0;
            }
        }
        ends.clear();
        slotted = true;
    }

    void setTag(size_t row, quint8 t)
    {
        if (!tagsKept && t != sameTag)
            keepTags();
        if (tagsKept)
            tags[row] = t;
    }

    void push(quint8 t, Slot s)
    {
        if (!slotted) {
            if (t == TNull || t == TText) {
                // A text was stored just now, right after the texts of the rows before.
                const quint32 end = count == 0 ? 0 : ends[count - 1];
                ends.push_back(t == TNull ? end : end + s.t.length);
                pushTag(t);
                return;
            }
            useSlots();
        }
        cells.push_back(s);
        pushTag(t);
    }

    void pushTag(quint8 t)
    {
        if (!tagsKept) {
            if (count == 0)
                sameTag = t;
            else if (t != sameTag)
                keepTags();
        }
        if (tagsKept)
            tags.push_back(t);
        ++count;
    }

    void set(size_t row, const vb::Variant &value)
    {
        useSlots();   // a text written now lies after the others, out of row order
        quint8 t;
        Slot s;
        encode(value, t, s);
        setTag(row, t);
        cells[row] = s;
    }

    void remove(size_t row)
    {
        useSlots();
        if (tagsKept)
            tags.erase(row);
        cells.erase(row);
        --count;
    }

    void widen()
    {
        char16_t *out = widebuf.extend(narrow.size());
        for (size_t k = 0; k < narrow.size(); ++k)
            out[k] = char16_t(static_cast<unsigned char>(narrow[k]));
        narrow.clear();
        wide = true;
    }

    Slot storeText(const char16_t *p, qsizetype n)
    {
        if (!wide) {
            for (qsizetype k = 0; k < n; ++k) {
                if (p[k] > 0xFF) {
                    widen();
                    break;
                }
            }
        }
        Slot s;
        if (wide) {
            s.t.offset = quint32(widebuf.size());
            std::memcpy(widebuf.extend(size_t(n)), p, size_t(n) * sizeof(char16_t));
        } else {
            s.t.offset = quint32(narrow.size());
            char *out = narrow.extend(size_t(n));
            for (qsizetype k = 0; k < n; ++k)
                out[k] = char(p[k]);
        }
        s.t.length = quint32(n);
        return s;
    }

    Slot storeLatin1(const char *p, qsizetype n)
    {
        Slot s;
        if (wide) {
            s.t.offset = quint32(widebuf.size());
            char16_t *out = widebuf.extend(size_t(n));
            for (qsizetype k = 0; k < n; ++k)
                out[k] = char16_t(static_cast<unsigned char>(p[k]));
        } else {
            s.t.offset = quint32(narrow.size());
            std::memcpy(narrow.extend(size_t(n)), p, size_t(n));
        }
        s.t.length = quint32(n);
        return s;
    }

    QString text(const Slot &s, bool trimBlanks = false) const
    {
        qsizetype n = qsizetype(s.t.length);
        if (wide) {
            const char16_t *p = widebuf.data() + s.t.offset;
            if (trimBlanks)
                leaveOutBlanks(p, n);
            return QString(reinterpret_cast<const QChar *>(p), n);
        }
        const char *p = narrow.data() + s.t.offset;
        if (trimBlanks)
            leaveOutBlanks(p, n);
        return QString::fromLatin1(p, n);
    }

    // Narrows [p, p + n) to leave out the spaces at either end, as vb::Trim does.
    template <typename C>
    static void leaveOutBlanks(const C *&p, qsizetype &n)
    {
        while (n > 0 && p[0] == C(' ')) {
            ++p;
            --n;
        }
        while (n > 0 && p[n - 1] == C(' '))
            --n;
    }

    void encode(const vb::Variant &v, quint8 &tag, Slot &s)
    {
        s.i = 0;
        switch (v.type()) {
        case vb::VarType::Null: tag = TNull; break;
        case vb::VarType::Boolean: tag = TBool; s.i = v.rawBool() ? 1 : 0; break;
        case vb::VarType::Integer:
        case vb::VarType::Long:
        case vb::VarType::Byte: tag = TInt; s.i = v.rawLong(); break;
        case vb::VarType::Single:
        case vb::VarType::Double: tag = TReal; s.d = v.rawDouble(); break;
        case vb::VarType::Currency: tag = TCurrency; s.i = v.rawCurrency().scaled; break;
        case vb::VarType::Date: tag = TDate; s.d = v.rawDate().serial; break;
        case vb::VarType::String: {
            const QString &t = v.rawString();
            tag = TText;
            s = storeText(reinterpret_cast<const char16_t *>(t.utf16()), t.size());
            break;
        }
        default:
            tag = TOther;
            s.i = qint64(others.size());
            others.push_back(v);
            break;
        }
    }

    void shrink()
    {
        tags.shrink();
        ends.shrink();
        cells.shrink();
        narrow.shrink();
        widebuf.shrink();
    }

    // Empties it for another result, as a new column is.
    void recycle()
    {
        tags.recycle();
        ends.recycle();
        cells.recycle();
        narrow.recycle();
        widebuf.recycle();
        std::vector<vb::Variant>().swap(others);
        sameTag = TNull;
        tagsKept = slotted = wide = false;
        count = 0;
    }
};

namespace {

// The columns of results that ended, emptied, for the next results of this
// thread: a look-up's one-row result of some forty columns takes them, with
// their small stores, from here and not from the heap.
// A result ended after the thread's pool (a static's, at the program's end)
// gives its columns back to the heap.
class ColumnPool {
public:
    static std::unique_ptr<ResultTable::Column> take()
    {
        if (gone_ || instance().free_.empty())
            return std::make_unique<ResultTable::Column>();
        auto &free = instance().free_;
        std::unique_ptr<ResultTable::Column> c = std::move(free.back());
        free.pop_back();
        return c;
    }

    static void give(std::vector<std::unique_ptr<ResultTable::Column>> &columns) noexcept
    {
        if (!gone_) {
            auto &free = instance().free_;
            for (auto &c : columns) {
                if (!c || free.size() >= kKept)
                    continue;   // freed with the vector
                c->recycle();
                free.push_back(std::move(c));   // no allocation: the room is reserved
            }
        }
        columns.clear();
    }

    ~ColumnPool() { gone_ = true; }

private:
    ColumnPool() { free_.reserve(kKept); }
    static ColumnPool &instance()
    {
        thread_local ColumnPool pool;
        return pool;
    }
    static inline thread_local bool gone_ = false;
    static constexpr size_t kKept = 512;
    std::vector<std::unique_ptr<ResultTable::Column>> free_;
};

} // namespace

ResultTable::ResultTable() = default;
ResultTable::~ResultTable() { ColumnPool::give(store_); }
ResultTable::ResultTable(ResultTable &&other) noexcept
    : columns(std::move(other.columns)), store_(std::exchange(other.store_, {})), rows_(std::exchange(other.rows_, 0))
{
}
ResultTable &ResultTable::operator=(ResultTable &&other) noexcept
{
    if (this != &other) {
        ColumnPool::give(store_);
        columns = std::move(other.columns);
        store_ = std::exchange(other.store_, {});
        rows_ = std::exchange(other.rows_, 0);
    }
    return *this;
}

void ResultTable::beginRow()
{
    const size_t n = size_t(columns.size());
    if (store_.size() < n)
        store_.reserve(n);
    while (store_.size() < n)
        store_.push_back(ColumnPool::take());
    ++rows_;
}

void ResultTable::append(int column, const vb::Variant &value)
{
    Column &c = *store_[size_t(column)];
    quint8 tag;
    Slot s;
    c.encode(value, tag, s);
    c.push(tag, s);
}

void ResultTable::appendNull(int column)
{
    Slot s;
    s.i = 0;
    store_[size_t(column)]->push(TNull, s);
}

void ResultTable::appendText(int column, const QString &text)
{
    Column &c = *store_[size_t(column)];
    c.push(TText, c.storeText(reinterpret_cast<const char16_t *>(text.utf16()), text.size()));
}

void ResultTable::appendUtf8(int column, const char *data, qsizetype length)
{
    Column &c = *store_[size_t(column)];
    if (!c.wide) {
        // Copy and check in one pass: an ASCII text is its own Latin-1 form.
        Slot s;
        s.t.offset = quint32(c.narrow.size());
        s.t.length = quint32(length);
        char *out = c.narrow.extend(size_t(length));
        unsigned char high = 0;
        for (qsizetype k = 0; k < length; ++k) {
            out[k] = data[k];
            high |= static_cast<unsigned char>(data[k]);
        }
        if (high < 0x80) {
            c.push(TText, s);
            return;
        }
        c.narrow.truncate(s.t.offset);
    }
    const QString t = QString::fromUtf8(data, length);
    c.push(TText, c.storeText(reinterpret_cast<const char16_t *>(t.utf16()), t.size()));
}

void ResultTable::appendInteger(int column, qint64 value)
{
    Slot s;
    s.i = value;
    store_[size_t(column)]->push(TInt, s);
}

void ResultTable::appendReal(int column, double value)
{
    Slot s;
    s.d = value;
    store_[size_t(column)]->push(TReal, s);
}

void ResultTable::appendDate(int column, double serial)
{
    Slot s;
    s.d = serial;
    store_[size_t(column)]->push(TDate, s);
}

void ResultTable::finish()
{
    while (store_.size() < size_t(columns.size()))
        store_.push_back(ColumnPool::take());
    for (auto &c : store_)
        c->shrink();
}

bool ResultTable::isNull(long row, int column) const
{
    return store_[size_t(column)]->tag(size_t(row)) == TNull;
}

qsizetype ResultTable::textLength(long row, int column) const
{
    const Column &c = *store_[size_t(column)];
    return c.tag(size_t(row)) == TText ? qsizetype(c.slot(size_t(row)).t.length) : -1;
}

vb::Variant ResultTable::cell(long row, int column) const
{
    const Column &c = *store_[size_t(column)];
    const Slot s = c.slot(size_t(row));
    const int type = columns[column].type;
    switch (c.tag(size_t(row))) {
    case TNull: return vb::Variant::null();
    case TBool: return vb::Variant(s.i != 0);
    case TCurrency: return vb::Variant(vb::Currency::fromScaled(s.i));
    case TDate: return vb::Variant(vb::DateValue{s.d});
    case TOther: return c.others[size_t(s.i)];
    case TInt: return integerAs(type, s.i);
    case TReal: return realAs(type, s.d);
    case TText: return textAs(type, c.text(s));
    }
    return vb::Variant::null();
}

QString ResultTable::cellText(long row, int column, bool trimBlanks) const
{
    const Column &c = *store_[size_t(column)];
    // A text cell of a column that is no date is its own value (textAs); a date
    // column's text may read as a date, which then shows in the regional form.
    if (c.tag(size_t(row)) == TText && !isDateType(columns[column].type))
        return c.text(c.slot(size_t(row)), trimBlanks);
    const QString text = valueText(cell(row, column));
    return trimBlanks ? vb::Trim(text) : text;
}

void ResultTable::setCell(long row, int column, const vb::Variant &value)
{
    store_[size_t(column)]->set(size_t(row), value);
}

void ResultTable::removeRow(long row)
{
    for (auto &c : store_)
        c->remove(size_t(row));
    --rows_;
}

size_t ResultTable::memoryUsed() const
{
    size_t n = 0;
    for (const auto &c : store_) {
        n += c->tags.bytesHeld() + c->ends.bytesHeld() + c->cells.bytesHeld() + c->narrow.bytesHeld() + c->widebuf.bytesHeld()
             + c->others.capacity() * sizeof(vb::Variant);
    }
    return n;
}

} // namespace ado::detail
