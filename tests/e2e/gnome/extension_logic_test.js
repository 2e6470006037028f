// The extension's shell-free logic under gjs: gjs extension_logic_test.js SHARED_DIR.
imports.searchPath.unshift(ARGV[0]);
const Logic = imports.logic.zelvaroExports;
const System = imports.system;

let failures = 0;
function expect(name, actual, expected) {
    if (JSON.stringify(actual) !== JSON.stringify(expected)) {
        failures++;
        print(`FAIL ${name}: got ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
    }
}

// Two monitors: 1440x900 on the left, 1920x1080 on the right and higher.
const monitors = [
    {x: 0, y: 180, width: 1440, height: 900},
    {x: 1440, y: 0, width: 1920, height: 1080},
];

// null: accepted; otherwise a part of the reason given.
const frames = [
    ['inside the first', {x: 10, y: 200, width: 400, height: 300}, null],
    ['across both', {x: 1000, y: 200, width: 900, height: 300}, null],
    ['partly off the desktop', {x: -100, y: 170, width: 400, height: 300}, null],
    ['the whole desktop', {x: 0, y: 0, width: 3360, height: 1080}, null],
    ['in the gap above the first', {x: 0, y: 0, width: 1440, height: 180}, 'off every monitor'],
    ['beyond the right edge', {x: 3360, y: 0, width: 10, height: 10}, 'off every monitor'],
    ['no width', {x: 10, y: 200, width: 0, height: 300}, 'absurd size'],
    ['negative height', {x: 10, y: 200, width: 10, height: -3}, 'absurd size'],
    ['wider than the desktop', {x: 0, y: 200, width: 3361, height: 300}, 'absurd size'],
    ['beyond Mutter\'s sizes', {x: 0, y: 200, width: 40000, height: 300}, 'absurd size'],
    ['a fraction', {x: 0.5, y: 200, width: 10, height: 10}, 'x is not a whole number'],
    ['not a number', {x: 0, y: NaN, width: 10, height: 10}, 'y is not a whole number'],
];
for (const [name, frame, reason] of frames) {
    const why = Logic.checkFrame(frame, monitors);
    expect(name, why === null ? null : why.includes(reason), reason === null ? null : true);
}
expect('no monitor', Logic.checkFrame({x: 0, y: 0, width: 1, height: 1}, []),
    'there is no monitor');

const three = [0, 480, 960].map((x, i) => ({x, y: 212, width: 480, height: 868, number: i + 1}));
const sections = [
    ['three on the first', 0, three.map(s => ({...s, y: s.y - 32})), 1, null],
    ['none highlighted', 0, three.map(s => ({...s, y: s.y - 32})), -1, null],
    ['on the second monitor', 1, [{x: 1440, y: 0, width: 960, height: 1080, number: 1}], 0,
        null],
    ['numbers with a gap', 0, three.map((s, i) => ({...s, number: [1, 3, 4][i]})), -1, null],
    ['no such monitor', 2, three, 0, 'no monitor 2'],
    ['no sections', 0, [], -1, '0 sections'],
    ['highlight out of range', 0, three, 3, 'no section 3 to highlight'],
    ['a span of two', 0, three.map(s => ({...s, y: s.y - 32})), [0, 1], null],
    ['a span reaching out of range', 0, three, [1, 3], 'no section 3 to highlight'],
    ['none in a span list', 0, three, [-1], 'no section -1 to highlight'],
    ['a section on the other monitor', 0,
        [{x: 1500, y: 0, width: 100, height: 100, number: 1}], 0,
        'section 1 is not on monitor 0'],
    ['an empty section', 0, [{x: 0, y: 200, width: 0, height: 100, number: 1}], -1,
        'section 1 is not on monitor 0'],
    ['a section without a number', 0, three.map((s, i) => (i === 1 ? {...s, number: 0} : s)),
        -1, 'section 2 has no number to show'],
    ['a fractional number', 0, [{...three[0], number: 1.5}], -1,
        'section 1 has no number to show'],
    ['a number from a string', 0, [{...three[0], number: '1'}], -1,
        'section 1 has no number to show'],
];
for (const [name, monitor, list, highlighted, reason] of sections)
    expect(name, Logic.checkSections(monitor, list, highlighted, monitors), reason);
const many = Array.from({length: Logic.sectionLimit + 1},
    (_, i) => ({x: 0, y: 200, width: 10, height: 10, number: i + 1}));
expect('too many sections', Logic.checkSections(0, many, -1, monitors), `${many.length} sections`);

expect('same rects', Logic.sameRects(three, three.map(s => ({...s}))), true);
expect('moved rect', Logic.sameRects(three, three.map((s, i) => ({...s, x: s.x + i}))), false);
expect('fewer rects', Logic.sameRects(three, three.slice(1)), false);
// Renumbered sections in the same places need new labels.
expect('renumbered rects', Logic.sameRects(three, three.map(s => ({...s, number: s.number + 1}))),
    false);

// Zelvaro's own windows are told by the serial ending their title.
const titles = [
    ['an editor section', 'Zelva Editor Section #3', 3],
    ['the editor bar', 'Zelva Seciton Editor Bar #12', 12],
    ['the last mark counts', 'A #1 B #7', 7],
    ['no mark', 'Zelva Editor Section', null],
    ['a mark without a serial', 'Zelva Editor Section #', null],
    ['a serial with more after it', 'Zelva Editor Section #3 x', null],
    ['a signed serial', 'Zelva Editor Section #-3', null],
    ['an untitled window', null, null],
];
for (const [name, title, serial] of titles)
    expect(name, Logic.ownWindowSerial(title), serial);

const frame = {x: 10, y: 200, width: 400, height: 300};
const placements = [
    ['a good placement', 3, frame, 24, null],
    ['serial 0', 0, frame, 24, 'no window serial 0'],
    ['a fractional serial', 1.5, frame, 24, 'no window serial 1.5'],
    ['a negative level', 3, frame, -1, 'no window level -1'],
    ['a level far above any', 3, frame, 1000, 'no window level 1000'],
    ['off every monitor', 3, {...frame, y: 0, height: 100}, 24, 'frame 10,0 400x100 is off'],
    ['an absurd size', 3, {...frame, width: 0}, 24, 'absurd size 0x300'],
];
for (const [name, serial, f, level, reason] of placements) {
    const why = Logic.checkOwnPlacement(serial, f, level, monitors);
    expect(name, why === null ? null : why.startsWith(reason), reason === null ? null : true);
}

// Lowest level first; within a level, the one placed last on top.
expect('raise order', Logic.raiseOrder([
    {serial: 1, level: 26, placed: 1},
    {serial: 2, level: 24, placed: 5},
    {serial: 3, level: 24, placed: 2},
    {serial: 4, level: 25, placed: 9},
]), [3, 2, 4, 1]);

// The drag's modifiers: only a change of a modifier that matters is reported, only during a
// grab. Control is bit 2, Shift 0, Caps Lock 1, button 1 bit 8.
const drag = new Logic.DragState();
expect('idle', drag.modifiersChanged(1 << 2), false);
drag.begin(7, 1 << 8);
expect('button held alone', drag.modifiersChanged(1 << 8), false);
expect('Control down', drag.modifiersChanged((1 << 8) | (1 << 2)), true);
expect('Control still down', drag.modifiersChanged((1 << 8) | (1 << 2)), false);
expect('Caps Lock', drag.modifiersChanged((1 << 8) | (1 << 2) | (1 << 1)), false);
expect('Control up', drag.modifiersChanged(1 << 8), true);
drag.end();
expect('after the grab', drag.modifiersChanged(1 << 2), false);
drag.begin(8, 1 << 2);
expect('held from the start', drag.modifiersChanged(1 << 2), false);

if (failures > 0) {
    print(`${failures} failed`);
    System.exit(1);
}
print('all passed');
