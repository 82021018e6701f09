// The flat index the lists ask per row: every key put is found with its value, every key
// removed is gone, through growth, removals and the buffer's compaction.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "personal/key_index.h"
#include "personal_support.h"

namespace {

using personal::Key;
using personal::KeyIndex;
using personal::KeyView;

Key keyOf(int i) {
    // Short and long names, odd bytes, and keys whose two texts run into each other.
    switch (i % 4) {
        case 0: return {"Mame", "set" + std::to_string(i)};
        case 1: return {"Mame" + std::to_string(i % 7), std::string("p\0ng", 4) + std::to_string(i)};
        case 2: return {"FCEUX", "/home/ann/roms/nes/a very long rom file name " + std::to_string(i) + ".nes"};
        default: return {"Mam", "eset" + std::to_string(i)};  // "Mam"+"eset4" vs "Mame"+"set4"
    }
}

void expectSame(const KeyIndex<int>& index, const std::map<Key, int>& model, int upTo) {
    ASSERT_EQ(index.size(), model.size());
    for (int i = 0; i < upTo; ++i) {
        const Key k = keyOf(i);
        const int* v = index.find(k.view());
        const auto it = model.find(k);
        if (it == model.end()) {
            EXPECT_EQ(v, nullptr) << i;
        } else {
            ASSERT_NE(v, nullptr) << i;
            EXPECT_EQ(*v, it->second) << i;
        }
    }
    for (std::size_t i = 0; i < index.size(); ++i) {
        const KeyView k = index.keyAt(i);
        const auto it = model.find(Key{std::string(k.emulator), std::string(k.item)});
        ASSERT_NE(it, model.end());
        EXPECT_EQ(index.valueAt(i), it->second);
    }
}

TEST(PersonalKeyIndex, FindsWhatWasPutAndNothingElseThroughRemovals) {
    KeyIndex<int> index;
    std::map<Key, int> model;
    EXPECT_EQ(index.find(KeyView{"Mame", "pong"}), nullptr);
    EXPECT_FALSE(index.erase(KeyView{"Mame", "pong"}));
    for (int i = 0; i < 3000; ++i) {
        index.put(keyOf(i).view(), i);
        model[keyOf(i)] = i;
    }
    expectSame(index, model, 3200);
    // Putting a key again sets its value.
    index.put(keyOf(5).view(), -5);
    model[keyOf(5)] = -5;
    // Most removed (the buffer is compacted on the way), then some put back.
    std::mt19937 rng(7);
    for (int n = 0; n < 2500; ++n) {
        const int i = static_cast<int>(rng() % 3000);
        EXPECT_EQ(index.erase(keyOf(i).view()), model.erase(keyOf(i)) == 1) << i;
    }
    expectSame(index, model, 3200);
    for (int i = 0; i < 3000; i += 3) {
        index.put(keyOf(i).view(), i * 2);
        model[keyOf(i)] = i * 2;
    }
    expectSame(index, model, 3200);
    index.clear();
    model.clear();
    expectSame(index, model, 100);
}

TEST(PersonalKeyIndex, IndexFilledWithAddIsTheSame) {
    KeyIndex<int> index;
    std::map<Key, int> model;
    for (int i = 0; i < 1000; ++i) {
        index.add(keyOf(i).view(), i);
        model[keyOf(i)] = i;
    }
    expectSame(index, model, 1100);
}

}  // namespace
