#include "model/JsonText.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace zelvaro {

namespace {

using Ordered = nlohmann::ordered_json;

void refuseDeepText(const std::string& text) {
    if (const auto offset = JsonText::deeperThan(text, JsonText::maximumDepth)) {
        throw nlohmann::json::parse_error::create(
            101, *offset + 1,
            "nested deeper than " + std::to_string(JsonText::maximumDepth) + " levels", nullptr);
    }
}

// Builds an ordered document from the parser's events. A small object looks a key up by
// walking its members; a large one appends every member and, once closed, finds repeated
// keys by sorting their hashes, which in a file are rare.
class OrderedBuilder {
  public:
    explicit OrderedBuilder(Ordered& root) : root_(root) {}

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(Ordered::number_integer_t value) { return place(value); }
    bool number_unsigned(Ordered::number_unsigned_t value) { return place(value); }
    bool number_float(Ordered::number_float_t value, const Ordered::string_t&) {
        return place(value);
    }
    bool string(Ordered::string_t& value) { return place(std::move(value)); }
    bool binary(Ordered::binary_t& value) { return place(Ordered::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Ordered::object()); }
    bool key(Ordered::string_t& key) {
        key_ = std::move(key);
        return true;
    }
    bool end_object() {
        mergeRepeatedKeys(open_.back());
        return close();
    }
    bool start_array(std::size_t) { return open(Ordered::array()); }
    bool end_array() { return close(); }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

  private:
    using Members = Ordered::object_t::Container;
    // A member's key hash and its place in the object.
    using KeyHash = std::pair<std::size_t, std::size_t>;

    // An object or array still being read. Its parent does not grow until it is closed, so
    // the pointer stays valid.
    struct Open {
        Ordered* value;
        std::vector<KeyHash> hashes;  // every member's, once the object is large
    };
    static constexpr std::size_t walkedMembers = 16;

    // As the plain vector it is: the ordered map's own operations search for the key.
    static Members& members(Ordered& object) {
        return static_cast<Members&>(object.get_ref<Ordered::object_t&>());
    }
    static std::size_t hashOf(const std::string& key) { return std::hash<std::string>{}(key); }

    bool place(Ordered value) { return slot(std::move(value)) != nullptr; }

    // Where a value goes: the root, the next element, or the member named by the last key.
    Ordered* slot(Ordered value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Open& parent = open_.back();
        if (parent.value->is_array()) {
            parent.value->push_back(std::move(value));
            return &parent.value->back();
        }
        Members& list = members(*parent.value);
        if (list.size() < walkedMembers) {
            for (auto& [key, member] : list) {
                if (key == key_) {
                    member = std::move(value);
                    return &member;
                }
            }
        } else {
            if (parent.hashes.empty()) {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    parent.hashes.emplace_back(hashOf(list[i].first), i);
                }
            }
            parent.hashes.emplace_back(hashOf(key_), list.size());
        }
        list.emplace_back(std::move(key_), std::move(value));
        return &list.back().second;
    }

    // A repeated key keeps its first place and takes its last value, as nlohmann's parse
    // gives it.
    static void mergeRepeatedKeys(Open& object) {
        if (object.hashes.empty()) return;
        std::vector<KeyHash>& hashes = object.hashes;
        std::sort(hashes.begin(), hashes.end());
        Members& list = members(*object.value);
        std::vector<bool> dropped;
        for (std::size_t run = 0; run < hashes.size();) {
            std::size_t end = run + 1;
            while (end < hashes.size() && hashes[end].first == hashes[run].first) ++end;
            // Equal hashes, places in ascending order: compare the keys themselves.
            for (std::size_t first = run; first + 1 < end; ++first) {
                const std::size_t kept = hashes[first].second;
                if (!dropped.empty() && dropped[kept]) continue;
                for (std::size_t later = first + 1; later < end; ++later) {
                    const std::size_t place = hashes[later].second;
                    if (list[place].first != list[kept].first) continue;
                    if (dropped.empty()) dropped.assign(list.size(), false);
                    list[kept].second = std::move(list[place].second);
                    dropped[place] = true;
                }
            }
            run = end;
        }
        if (dropped.empty()) return;
        Members merged;
        merged.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!dropped[i]) merged.emplace_back(list[i].first, std::move(list[i].second));
        }
        list.swap(merged);
    }

    bool open(Ordered value) {
        Ordered* placed = slot(std::move(value));
        open_.push_back({placed, {}});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    Ordered& root_;
    std::vector<Open> open_;
    std::string key_;
};

}  // namespace

std::optional<std::size_t> JsonText::deeperThan(const std::string& text, std::size_t depth) {
    std::size_t level = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++level > depth) return i;
        } else if ((c == ']' || c == '}') && level > 0) {
            --level;
        }
    }
    return std::nullopt;
}

nlohmann::json JsonText::parse(const std::string& text) {
    refuseDeepText(text);
    return nlohmann::json::parse(text);
}

nlohmann::ordered_json JsonText::parseOrdered(const std::string& text) {
    refuseDeepText(text);
    Ordered document;
    OrderedBuilder builder(document);
    Ordered::sax_parse(text, &builder);
    return document;
}

}  // namespace zelvaro
