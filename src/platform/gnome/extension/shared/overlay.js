// Zelvaro's sections drawn in the shell's stage: translucent, numbered as the program
// numbers them, above every window and never taking a click. The program decides what to show; this only draws it, and
// rebuilds the widgets only when the rectangles change.

const normalStyle = 'background-color: rgba(53, 132, 228, 0.28);' +
    'border: 3px solid rgba(255, 255, 255, 0.55); border-radius: 10px;';
const highlightedStyle = 'background-color: rgba(53, 132, 228, 0.62);' +
    'border: 3px solid rgba(255, 255, 255, 0.95); border-radius: 10px;';
const numberStyle = 'color: white; font-size: 48px; font-weight: bold;';

class SectionOverlay {
    // deps: St, Clutter, Main, Logic.
    constructor(deps) {
        this._deps = deps;
        this._widgets = [];
        this._rects = [];
        this._highlighted = '';
    }

    get shown() {
        return this._widgets.length > 0;
    }

    // `highlighted`: an index into `sections`, -1 for none, or a list of indices.
    show(sections, highlighted) {
        const {St, Clutter, Main, Logic} = this._deps;
        const lit = new Set(Array.isArray(highlighted) ? highlighted : [highlighted]);
        const litKey = [...lit].sort((a, b) => a - b).join(',');
        if (!Logic.sameRects(sections, this._rects)) {
            this.hide();
            this._rects = sections.map(s => ({
                x: s.x, y: s.y, width: s.width, height: s.height, number: s.number,
            }));
            this._widgets = this._rects.map((r, i) => {
                const number = new St.Label({
                    text: String(r.number),
                    style: numberStyle,
                    x_align: Clutter.ActorAlign.CENTER,
                    y_align: Clutter.ActorAlign.CENTER,
                });
                const widget = new St.Bin({
                    reactive: false,
                    x: r.x,
                    y: r.y,
                    width: r.width,
                    height: r.height,
                    style: lit.has(i) ? highlightedStyle : normalStyle,
                    child: number,
                });
                Main.layoutManager.uiGroup.add_child(widget);
                return widget;
            });
        } else if (litKey !== this._highlighted) {
            this._widgets.forEach((w, i) => {
                w.style = lit.has(i) ? highlightedStyle : normalStyle;
            });
        }
        this._highlighted = litKey;
    }

    hide() {
        for (const widget of this._widgets)
            widget.destroy();
        this._widgets = [];
        this._rects = [];
        this._highlighted = '';
    }
}

var zelvaroExports = {SectionOverlay};
