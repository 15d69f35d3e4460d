// The editing surface's own code. It runs in a script world of its own, apart from the page's
// scripts (which are off): it makes the document editable, keeps the undo history, answers the
// state of the selection, and does what the engine's editing commands do not (tables, find,
// block formats, pasting markup as written, the detail marks, the serialised document).
(function () {
    'use strict';
    if (window.korvel) return;

    const C = {
        BOLD: 5000, COPY: 5002, CUT: 5003, DELETE: 5004, DELETECOLS: 5006, DELETEROWS: 5007,
        FINDTEXT: 5008, FONT: 5009, GETBLOCKFMT: 5011, GETBLOCKFMTNAMES: 5012,
        GETFONTNAME: 5013, GETFONTSIZE: 5014, GETFORECOLOR: 5015, HYPERLINK: 5016, IMAGE: 5017,
        INDENT: 5018, INSERTCELL: 5019, INSERTCOL: 5020, INSERTROW: 5021, INSERTTABLE: 5022,
        ITALIC: 5023, JUSTIFYCENTER: 5024, JUSTIFYLEFT: 5025, JUSTIFYRIGHT: 5026,
        MERGECELLS: 5029, ORDERLIST: 5030, OUTDENT: 5031, PASTE: 5032, REDO: 5033,
        SELECTALL: 5035, SETBLOCKFMT: 5043, SETFONTNAME: 5044, SETFONTSIZE: 5045,
        SETFORECOLOR: 5046, SPLITCELL: 5047, UNDERLINE: 5048, UNDO: 5049, UNORDERLIST: 5051,
    };
    const NOTSUPPORTED = 0, DISABLED = 1, ENABLED = 3, LATCHED = 7, NINCHED = 11;

    // Paragraph formats offered by the surface, in order, and the element each one makes.
    const BLOCK_FORMATS = [
        ['표준', 'p'], ['서식 있는 텍스트', 'pre'], ['주소', 'address'],
        ['제목 1', 'h1'], ['제목 2', 'h2'], ['제목 3', 'h3'], ['제목 4', 'h4'], ['제목 5', 'h5'],
        ['제목 6', 'h6'], ['번호 매기기 목록', 'ol'], ['글머리 기호 목록', 'ul'],
        ['정의 용어', 'dt'], ['정의', 'dd'], ['구역', 'div'],
    ];

    let bridge = null;
    let ready = false;
    let doctypeText = '';
    let initialHtml = null;
    let detailsSheet = null;
    const serverTags = new WeakSet();

    // ---- reports to the host -------------------------------------------------------------

    function connectBridge() {
        if (typeof QWebChannel === 'undefined' || typeof qt === 'undefined' ||
            !qt.webChannelTransport)
            return;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.korvelBridge;
        });
    }

    function reportDisplay() {
        if (ready && bridge) bridge.displayChanged();
    }

    // ---- undo history ----------------------------------------------------------------------
    // Every change of the document is recorded from the mutations it makes, whoever made it: the
    // engine's typing and commands, and our own code. Undo plays a step's mutations backwards,
    // redo forwards, so one history holds both and each step comes back exactly.

    const HISTORY_LIMIT = 500;
    const done = [];
    const undone = [];
    let step = null; // the open step: {kind, records, selBefore, selAfter}
    let observer = null;
    let ownEdit = 0;

    function selectionRange() {
        const s = document.getSelection();
        return s && s.rangeCount ? s.getRangeAt(0) : null;
    }

    function saveSelection() {
        const r = selectionRange();
        return r ? [r.startContainer, r.startOffset, r.endContainer, r.endOffset] : null;
    }

    function restoreSelection(saved) {
        if (!saved) return;
        try {
            const r = document.createRange();
            r.setStart(saved[0], saved[1]);
            r.setEnd(saved[2], saved[3]);
            select(r);
        } catch (e) {
            // A node of the saved selection is gone; the selection stays where it is.
        }
    }

    function select(range) {
        const s = document.getSelection();
        s.removeAllRanges();
        s.addRange(range);
    }

    function record(m) {
        switch (m.type) {
        case 'childList':
            return {
                type: 0, target: m.target, added: Array.from(m.addedNodes),
                removed: Array.from(m.removedNodes), next: m.nextSibling,
            };
        case 'attributes':
            return {
                type: 1, target: m.target, name: m.attributeName, ns: m.attributeNamespace,
                old: m.oldValue, now: null,
            };
        default:
            return { type: 2, target: m.target, old: m.oldValue, now: null };
        }
    }

    function addRecords(mutations) {
        if (!mutations.length) return;
        if (!step) step = { kind: 'other', records: [], selBefore: null, selAfter: null };
        for (const m of mutations) step.records.push(record(m));
    }

    function collect() {
        if (observer) addRecords(observer.takeRecords());
    }

    function closeStep() {
        collect();
        if (step && step.records.length) {
            step.selAfter = saveSelection();
            done.push(step);
            if (done.length > HISTORY_LIMIT) done.shift();
            undone.length = 0;
        }
        step = null;
    }

    function openStep(kind) {
        closeStep();
        step = { kind: kind, records: [], selBefore: saveSelection(), selAfter: null };
    }

    function setAttribute(r, value) {
        if (value === null) {
            if (r.ns) r.target.removeAttributeNS(r.ns, r.name);
            else r.target.removeAttribute(r.name);
        } else if (r.ns) {
            r.target.setAttributeNS(r.ns, r.name, value);
        } else {
            r.target.setAttribute(r.name, value);
        }
    }

    function getAttribute(r) {
        return r.ns ? r.target.getAttributeNS(r.ns, r.name) : r.target.getAttribute(r.name);
    }

    function insertBefore(parent, node, next) {
        parent.insertBefore(node, next && next.parentNode === parent ? next : null);
    }

    function playBackwards(s) {
        for (let i = s.records.length - 1; i >= 0; --i) {
            const r = s.records[i];
            if (r.type === 0) {
                for (const n of r.added)
                    if (n.parentNode === r.target) r.target.removeChild(n);
                for (const n of r.removed) insertBefore(r.target, n, r.next);
            } else if (r.type === 1) {
                r.now = getAttribute(r);
                setAttribute(r, r.old);
            } else {
                r.now = r.target.data;
                r.target.data = r.old;
            }
        }
    }

    function playForwards(s) {
        for (const r of s.records) {
            if (r.type === 0) {
                for (const n of r.removed)
                    if (n.parentNode === r.target) r.target.removeChild(n);
                for (const n of r.added) insertBefore(r.target, n, r.next);
            } else if (r.type === 1) {
                setAttribute(r, r.now);
            } else {
                r.target.data = r.now;
            }
        }
    }

    function undo() {
        closeStep();
        const s = done.pop();
        if (!s) return false;
        playBackwards(s);
        observer.takeRecords(); // our own replay is not a new step
        undone.push(s);
        restoreSelection(s.selBefore);
        reportDisplay();
        return true;
    }

    function redo() {
        closeStep();
        const s = undone.pop();
        if (!s) return false;
        playForwards(s);
        observer.takeRecords();
        done.push(s);
        restoreSelection(s.selAfter);
        reportDisplay();
        return true;
    }

    // One step of our own: everything fn changes is undone together.
    function edit(kind, fn) {
        openStep(kind);
        ++ownEdit;
        let result;
        try {
            result = fn();
        } finally {
            --ownEdit;
            closeStep();
            reportDisplay();
        }
        return result;
    }

    function isTyping(inputType) {
        return inputType === 'insertText' || inputType === 'insertCompositionText' ||
            inputType === 'insertReplacementText';
    }

    function watchInput() {
        document.addEventListener('beforeinput', function (e) {
            if (ownEdit) return;
            if (e.inputType === 'historyUndo' || e.inputType === 'historyRedo') {
                e.preventDefault();
                if (e.inputType === 'historyUndo') undo(); else redo();
                return;
            }
            collect();
            // Typing joins the step it continues, up to a word's end; anything else is a step.
            if (isTyping(e.inputType) && step && step.kind === 'typing') return;
            openStep(isTyping(e.inputType) ? 'typing' : e.inputType);
        }, true);
        document.addEventListener('input', function (e) {
            if (ownEdit) return;
            collect();
            if (!isTyping(e.inputType) || /\s/.test(e.data || '')) closeStep();
            reportDisplay();
        }, true);
        document.addEventListener('keydown', function (e) {
            const key = (e.key || '').toLowerCase();
            if ((e.ctrlKey || e.metaKey) && !e.altKey && (key === 'z' || key === 'y')) {
                // The engine's own history knows nothing of our changes: ours answers.
                e.preventDefault();
                if (key === 'z' && !e.shiftKey) undo(); else redo();
                return;
            }
            if (e.key && e.key.length > 1 && !e.isComposing && e.key !== 'Process' &&
                e.key !== 'Shift' && e.key !== 'Control' && e.key !== 'Alt')
                closeStep(); // moving the caret ends a run of typing
        }, true);
        document.addEventListener('mousedown', function () {
            closeStep();
            if (bridge) bridge.clicked();
        }, true);
        document.addEventListener('selectionchange', reportDisplay);
    }

    // ---- document access -------------------------------------------------------------------

    function body() {
        return document.body || document.documentElement;
    }

    function hasSelection() {
        const r = selectionRange();
        return !!r && document.documentElement.contains(r.commonAncestorContainer);
    }

    function elementOf(node) {
        return node && node.nodeType === 1 ? node : node ? node.parentElement : null;
    }

    function closestIn(node, selector) {
        const e = elementOf(node);
        return e ? e.closest(selector) : null;
    }

    function caretAtEnd(node) {
        const r = document.createRange();
        r.setStartAfter(node);
        r.collapse(true);
        select(r);
    }

    function caretIn(node) {
        const r = document.createRange();
        r.selectNodeContents(node);
        r.collapse(true);
        select(r);
    }

    function unquote(name) {
        let first = String(name || '').split(',')[0].trim();
        if (first.length >= 2 && (first[0] === '"' || first[0] === "'") &&
            first[first.length - 1] === first[0])
            first = first.slice(1, -1);
        return first;
    }

    function hex2(n) {
        return ('0' + Math.max(0, Math.min(255, n | 0)).toString(16).toUpperCase()).slice(-2);
    }

    function htmlColour(value) {
        const v = String(value || '').trim();
        let m = /^#([0-9a-f]{6})$/i.exec(v);
        if (m) return '#' + m[1].toUpperCase();
        m = /^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)/i.exec(v);
        if (m) return '#' + hex2(+m[1]) + hex2(+m[2]) + hex2(+m[3]);
        return '';
    }

    function escapeAttribute(value) {
        return String(value).replace(/&/g, '&amp;').replace(/"/g, '&quot;');
    }

    function escapeText(value) {
        return String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;');
    }

    // ---- block formats -----------------------------------------------------------------------

    const BLOCK_TAGS = new Set(['p', 'pre', 'address', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6',
        'ol', 'ul', 'dt', 'dd', 'div', 'li', 'blockquote', 'td', 'th', 'body', 'center', 'form',
        'table', 'dl', 'menu', 'dir']);

    function blockFormatAt(node) {
        for (let e = elementOf(node); e && e !== document.documentElement; e = e.parentElement) {
            const tag = e.localName;
            if (tag === 'li') {
                const list = e.parentElement && e.parentElement.localName;
                if (list === 'ol') return '번호 매기기 목록';
                if (list === 'ul') return '글머리 기호 목록';
                continue;
            }
            const format = BLOCK_FORMATS.find(f => f[1] === tag);
            if (format) return format[0];
            if (BLOCK_TAGS.has(tag)) return '표준';
        }
        return '표준';
    }

    function blockFormat() {
        const r = selectionRange();
        if (!r) return '';
        const start = blockFormatAt(r.startContainer);
        return r.collapsed || blockFormatAt(r.endContainer) === start ? start : '';
    }

    function setBlockFormat(name) {
        const format = BLOCK_FORMATS.find(f => f[0] === name);
        if (!format) return false;
        const tag = format[1];
        if (tag === 'ol' || tag === 'ul') {
            const command = tag === 'ol' ? 'insertOrderedList' : 'insertUnorderedList';
            if (document.queryCommandState(command)) return true;
            const applied = document.execCommand(command);
            liftListsOutOfParagraphs();
            return applied;
        }
        const items = selectedListItems();
        if (items) return formatListItems(items, tag);
        return document.execCommand('formatBlock', false, '<' + tag + '>');
    }

    // The innermost list items the selection touches; null when it reaches outside a list item.
    function selectedListItems() {
        const r = selectionRange();
        if (!r || !closestIn(r.startContainer, 'li') || !closestIn(r.endContainer, 'li'))
            return null;
        let root = elementOf(r.commonAncestorContainer);
        const outer = root.closest('li');
        if (outer) root = outer.parentElement || outer;
        const touched = Array.from(root.querySelectorAll('li')).filter(li => r.intersectsNode(li));
        return touched.filter(li => !touched.some(other => other !== li && li.contains(other)));
    }

    // A block format on list items formats each item's own text, the list staying a list: the
    // engine's own command would take the whole list into the block.
    function formatListItems(items, tag) {
        const blocks = new Set(['p', 'pre', 'address', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'div']);
        const formatted = [];
        for (const li of items) {
            const nested = Array.from(li.children).find(c => c.localName === 'ol' ||
                                                           c.localName === 'ul');
            const own = Array.from(li.childNodes).filter(n => !nested || n !== nested &&
                !(nested.compareDocumentPosition(n) & Node.DOCUMENT_POSITION_FOLLOWING));
            const shown = own.filter(n => n.nodeType !== Node.TEXT_NODE || n.data.trim());
            const single = shown.length === 1 && shown[0].nodeType === Node.ELEMENT_NODE &&
                blocks.has(shown[0].localName) ? shown[0] : null;
            if (single && single.localName !== tag) {
                const renamed = document.createElement(tag);
                while (single.firstChild) renamed.appendChild(single.firstChild);
                li.replaceChild(renamed, single);
                formatted.push(renamed);
            } else if (!single && tag !== 'p') {
                const block = document.createElement(tag);
                li.insertBefore(block, own[0] || nested || null);
                for (const n of own) block.appendChild(n);
                formatted.push(block);
            } else {
                formatted.push(single || li);
            }
        }
        // The moved text took the selection with it: it now covers the formatted items.
        const r = document.createRange();
        r.setStart(formatted[0], 0);
        const last = formatted[formatted.length - 1];
        r.setEnd(last, last.childNodes.length);
        select(r);
        reportDisplay();
        return true;
    }

    // ---- tables --------------------------------------------------------------------------
    // A grid map of a table: which cell covers each row and column, spans honoured, so that
    // rows and columns can be inserted, deleted, split and merged without tearing spans.

    function ownRows(table) {
        return Array.from(table.rows).filter(row => row.closest('table') === table);
    }

    function gridOf(table) {
        const rows = ownRows(table);
        const grid = rows.map(() => []);
        const where = new Map();
        // A row span ends with its row group (head, body or foot).
        const groupEnd = [];
        for (let r = rows.length - 1; r >= 0; --r)
            groupEnd[r] = r + 1 < rows.length && rows[r + 1].parentNode === rows[r].parentNode
                ? groupEnd[r + 1] : r;
        rows.forEach(function (row, r) {
            let c = 0;
            for (const cell of Array.from(row.cells)) {
                while (grid[r][c]) ++c;
                let rs = cell.rowSpan;
                if (rs === 0 || r + rs - 1 > groupEnd[r]) rs = groupEnd[r] - r + 1;
                rs = Math.max(1, rs);
                const cs = Math.max(1, cell.colSpan);
                for (let i = r; i < r + rs; ++i)
                    for (let j = c; j < c + cs; ++j) grid[i][j] = cell;
                where.set(cell, { r: r, c: c, rs: rs, cs: cs });
                c += cs;
            }
        });
        let width = 0;
        for (const line of grid) width = Math.max(width, line.length);
        return { table: table, rows: rows, grid: grid, where: where, width: width };
    }

    function cellOf(node) {
        const cell = closestIn(node, 'td,th');
        return cell && cell.parentElement && cell.parentElement.closest('table') ? cell : null;
    }

    function tableOf(cell) {
        return cell.parentElement.closest('table');
    }

    // The cells the selection touches in the table of its start.
    function selectedCells() {
        const r = selectionRange();
        if (!r) return null;
        const first = cellOf(r.startContainer);
        if (!first) return null;
        const table = tableOf(first);
        const map = gridOf(table);
        const cells = [];
        if (r.collapsed) {
            cells.push(first);
        } else {
            for (const cell of map.where.keys())
                if (r.intersectsNode(cell)) cells.push(cell);
            if (!cells.length) cells.push(first);
        }
        return { map: map, cells: cells, current: first };
    }

    // A span of one is no span: the attribute goes, as a table written by hand would have it.
    function setSpan(cell, which, count) {
        const attribute = which === 'row' ? 'rowspan' : 'colspan';
        if (count <= 1) cell.removeAttribute(attribute);
        else cell.setAttribute(attribute, String(count));
    }

    function newCellLike(cell) {
        return document.createElement(cell && cell.localName === 'th' ? 'th' : 'td');
    }

    // Puts cell into row r so that it starts at column c.
    function placeCell(map, r, c, cell) {
        const row = map.rows[r];
        let before = null;
        for (const other of Array.from(row.cells)) {
            const w = map.where.get(other);
            if (w && w.c > c) {
                before = other;
                break;
            }
        }
        row.insertBefore(cell, before);
    }

    // Deleting every row or every column deletes the table; the caret stays where it stood.
    // Removes a row together with the line break (and the next line's indentation) written after
    // it, or before it when none follows, so that no empty line is left where it was.
    function removeWithItsLine(node) {
        const lineBreak = n => n && n.nodeType === Node.TEXT_NODE && /^\s*\n\s*$/.test(n.data);
        const gap = lineBreak(node.nextSibling) ? node.nextSibling
            : lineBreak(node.previousSibling) ? node.previousSibling : null;
        if (gap) gap.parentNode.removeChild(gap);
        node.parentNode.removeChild(node);
    }

    function removeTable(table) {
        const r = document.createRange();
        r.setStartBefore(table);
        r.collapse(true);
        table.parentNode.removeChild(table);
        select(r);
    }

    function insertRow() {
        const sel = selectedCells();
        if (!sel) return false;
        const map = sel.map;
        const r = map.where.get(sel.current).r;
        const row = map.rows[r];
        const fresh = document.createElement('tr');
        const seen = new Set();
        for (let c = 0; c < map.width; ++c) {
            const cell = map.grid[r][c];
            if (!cell) {
                fresh.appendChild(newCellLike(null));
                continue;
            }
            if (seen.has(cell)) continue;
            seen.add(cell);
            const w = map.where.get(cell);
            if (w.r < r) {
                setSpan(cell, 'row', w.rs + 1); // a cell from above spans the new row too
            } else {
                const added = newCellLike(cell);
                if (w.cs > 1) setSpan(added, 'col', w.cs);
                fresh.appendChild(added);
            }
        }
        row.parentNode.insertBefore(fresh, row);
        if (fresh.cells.length) caretIn(fresh.cells[0]);
        return true;
    }

    function deleteRows() {
        const sel = selectedCells();
        if (!sel) return false;
        const map = sel.map;
        let top = Infinity, bottom = -1;
        for (const cell of sel.cells) {
            const w = map.where.get(cell);
            top = Math.min(top, w.r);
            bottom = Math.max(bottom, w.r + w.rs - 1);
        }
        if (top === 0 && bottom === map.rows.length - 1) {
            removeTable(map.table);
            return true;
        }
        const count = bottom - top + 1;
        // Cells that start inside the deleted rows but reach below them move down to the first
        // row kept; cells from above that reach into them shrink.
        const moves = [];
        for (const [cell, w] of map.where) {
            const end = w.r + w.rs - 1;
            if (end < top || w.r > bottom) continue;
            const overlap = Math.min(end, bottom) - Math.max(w.r, top) + 1;
            if (w.r < top) {
                setSpan(cell, 'row', w.rs - overlap);
            } else if (end > bottom) {
                moves.push([cell, w]);
            }
        }
        moves.sort((a, b) => a[1].c - b[1].c);
        for (const [cell, w] of moves) {
            setSpan(cell, 'row', w.rs - (bottom - w.r + 1));
            placeCell(map, bottom + 1, w.c, cell);
        }
        for (let r = top; r <= bottom; ++r) removeWithItsLine(map.rows[r]);
        const next = map.rows[bottom + 1] || map.rows[top - 1];
        if (next && next.cells.length) caretIn(next.cells[0]);
        return true;
    }

    function insertColumn() {
        const sel = selectedCells();
        if (!sel) return false;
        const map = sel.map;
        const c = map.where.get(sel.current).c;
        const seen = new Set();
        let first = null;
        for (let r = 0; r < map.rows.length; ++r) {
            const cell = map.grid[r][c];
            if (cell && seen.has(cell)) continue;
            if (cell) seen.add(cell);
            const w = cell ? map.where.get(cell) : null;
            if (w && w.c < c) {
                setSpan(cell, 'col', w.cs + 1); // a cell from the left spans the new column too
                continue;
            }
            const added = newCellLike(cell);
            if (w && w.rs > 1) setSpan(added, 'row', w.rs);
            placeCell(map, r, c - 0.5, added);
            if (!first) first = added;
        }
        if (first) caretIn(first);
        return true;
    }

    function deleteColumns() {
        const sel = selectedCells();
        if (!sel) return false;
        const map = sel.map;
        let left = Infinity, right = -1;
        for (const cell of sel.cells) {
            const w = map.where.get(cell);
            left = Math.min(left, w.c);
            right = Math.max(right, w.c + w.cs - 1);
        }
        if (left === 0 && right >= map.width - 1) {
            removeTable(map.table);
            return true;
        }
        for (const [cell, w] of map.where) {
            const end = w.c + w.cs - 1;
            if (end < left || w.c > right) continue;
            const overlap = Math.min(end, right) - Math.max(w.c, left) + 1;
            if (overlap >= w.cs) cell.parentNode.removeChild(cell);
            else setSpan(cell, 'col', w.cs - overlap);
        }
        const row = map.rows[map.where.get(sel.current).r];
        if (row && row.cells.length) caretIn(row.cells[Math.min(row.cells.length - 1, 0)]);
        return true;
    }

    function insertCell() {
        const sel = selectedCells();
        if (!sel) return false;
        const added = newCellLike(sel.current);
        sel.current.parentNode.insertBefore(added, sel.current);
        caretIn(added);
        return true;
    }

    function splitCell() {
        const sel = selectedCells();
        if (!sel) return false;
        const map = sel.map;
        const cell = sel.current;
        const w = map.where.get(cell);
        const added = newCellLike(cell);
        if (w.cs > 1) {
            // Side by side, each keeping part of the columns.
            const keep = Math.ceil(w.cs / 2);
            setSpan(cell, 'col', keep);
            if (w.cs - keep > 1) setSpan(added, 'col', w.cs - keep);
            if (w.rs > 1) setSpan(added, 'row', w.rs);
            cell.parentNode.insertBefore(added, cell.nextSibling);
        } else if (w.rs > 1) {
            // One above the other, each keeping part of the rows.
            const keep = Math.ceil(w.rs / 2);
            setSpan(cell, 'row', keep);
            if (w.rs - keep > 1) setSpan(added, 'row', w.rs - keep);
            placeCell(map, w.r + keep, w.c, added);
        } else {
            // A new column inside this one: the cells above and below widen over it.
            const seen = new Set([cell]);
            for (let r = 0; r < map.rows.length; ++r) {
                const other = map.grid[r][w.c];
                if (!other || seen.has(other)) continue;
                seen.add(other);
                setSpan(other, 'col', map.where.get(other).cs + 1);
            }
            cell.parentNode.insertBefore(added, cell.nextSibling);
        }
        caretIn(added);
        return true;
    }

    // The smallest rectangle of whole cells holding the selected cells; null when it is one.
    function mergeArea(sel) {
        if (!sel || sel.cells.length < 2) return null;
        const map = sel.map;
        let top = Infinity, left = Infinity, bottom = -1, right = -1;
        for (const cell of sel.cells) {
            const w = map.where.get(cell);
            top = Math.min(top, w.r);
            left = Math.min(left, w.c);
            bottom = Math.max(bottom, w.r + w.rs - 1);
            right = Math.max(right, w.c + w.cs - 1);
        }
        for (let grown = true; grown;) {
            grown = false;
            for (let r = top; r <= bottom; ++r) {
                for (let c = left; c <= right; ++c) {
                    const cell = map.grid[r][c];
                    if (!cell) return null; // a hole in the table: nothing to merge into
                    const w = map.where.get(cell);
                    const t = Math.min(top, w.r), l = Math.min(left, w.c);
                    const b = Math.max(bottom, w.r + w.rs - 1), rr = Math.max(right, w.c + w.cs - 1);
                    if (t !== top || l !== left || b !== bottom || rr !== right) {
                        top = t, left = l, bottom = b, right = rr;
                        grown = true;
                    }
                }
            }
        }
        const cells = [];
        for (let r = top; r <= bottom; ++r)
            for (let c = left; c <= right; ++c)
                if (!cells.includes(map.grid[r][c])) cells.push(map.grid[r][c]);
        if (cells.length < 2) return null;
        return { top: top, left: left, bottom: bottom, right: right, cells: cells };
    }

    function mergeCells() {
        const sel = selectedCells();
        const area = mergeArea(sel);
        if (!area) return false;
        const map = sel.map;
        const target = map.grid[area.top][area.left];
        for (const cell of area.cells) {
            if (cell === target) continue;
            // Contents join the first cell in reading order; empty cells add nothing.
            if (cell.childNodes.length && (cell.textContent.trim() || cell.querySelector('*'))) {
                if (target.childNodes.length) target.appendChild(document.createTextNode(' '));
                while (cell.firstChild) target.appendChild(cell.firstChild);
            }
            cell.parentNode.removeChild(cell);
        }
        const rs = area.bottom - area.top + 1, cs = area.right - area.left + 1;
        if (target.rowSpan !== rs) setSpan(target, 'row', rs);
        if (target.colSpan !== cs) setSpan(target, 'col', cs);
        caretIn(target);
        return true;
    }

    function insertTable(input) {
        const m = /^\s*(\d+)\s*[,x ]\s*(\d+)\s*$/i.exec(String(input || ''));
        const rows = m ? Math.max(1, Math.min(100, +m[1])) : 2;
        const cols = m ? Math.max(1, Math.min(100, +m[2])) : 2;
        let markup = '<table border="1">';
        for (let r = 0; r < rows; ++r) markup += '<tr>' + '<td></td>'.repeat(cols) + '</tr>';
        return pasteInto(markup + '</table>');
    }

    // ---- pasting markup ----------------------------------------------------------------------

    const FLOW_TAGS = new Set(['address', 'article', 'aside', 'blockquote', 'center', 'dd',
        'details', 'dir', 'div', 'dl', 'dt', 'fieldset', 'figure', 'footer', 'form', 'h1', 'h2',
        'h3', 'h4', 'h5', 'h6', 'header', 'hr', 'li', 'main', 'menu', 'nav', 'ol', 'p', 'pre',
        'section', 'table', 'ul']);
    const PHRASING_ONLY = new Set(['p', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'pre', 'a', 'abbr',
        'b', 'bdi', 'bdo', 'big', 'cite', 'code', 'dfn', 'em', 'font', 'i', 'kbd', 'label',
        'mark', 'nobr', 'q', 's', 'samp', 'small', 'span', 'strike', 'strong', 'sub', 'sup', 'tt',
        'u', 'var']);

    function isEmptyElement(e) {
        return e.textContent === '' && !e.querySelector('*');
    }

    function isEmptyInline(node) {
        return !!node && node.nodeType === 1 && PHRASING_ONLY.has(node.localName) &&
            !/^(p|h[1-6]|pre)$/.test(node.localName) && isEmptyElement(node);
    }

    // Deleting a selection that began or ended inside formatting leaves that formatting empty
    // beside the insertion point; it goes, so that no empty <b></b> stays behind.
    function pruneAround(range) {
        const container = range.startContainer;
        if (container.nodeType !== 1) return;
        let offset = range.startOffset;
        while (offset > 0 && isEmptyInline(container.childNodes[offset - 1])) {
            container.removeChild(container.childNodes[offset - 1]);
            --offset;
        }
        while (isEmptyInline(container.childNodes[offset]))
            container.removeChild(container.childNodes[offset]);
        range.setStart(container, offset);
        range.collapse(true);
    }

    // Empty formatting at one end of an element, nested or not, goes.
    function pruneEdge(element, atEnd) {
        for (;;) {
            const edge = atEnd ? element.lastChild : element.firstChild;
            if (!edge) return;
            if (edge.nodeType === 3 && edge.data === '') {
                element.removeChild(edge);
                continue;
            }
            if (edge.nodeType !== 1 || !PHRASING_ONLY.has(edge.localName)) return;
            pruneEdge(edge, atEnd);
            if (!isEmptyInline(edge)) return;
            element.removeChild(edge);
        }
    }

    // The engine may put a new list inside the paragraph it was made from; a list cannot stand
    // there (the page would read back differently), so the paragraph is split around it.
    function liftListsOutOfParagraphs() {
        for (const list of Array.from(body().querySelectorAll('ul, ol'))) {
            const holder = list.parentElement;
            if (!holder || !/^(p|h[1-6]|pre|address)$/.test(holder.localName)) continue;
            const after = holder.cloneNode(false);
            while (list.nextSibling) after.appendChild(list.nextSibling);
            holder.parentNode.insertBefore(list, holder.nextSibling);
            if (after.childNodes.length && !isEmptyElement(after))
                list.parentNode.insertBefore(after, list.nextSibling);
            if (isEmptyElement(holder) || !holder.textContent.trim() && !holder.querySelector('*'))
                holder.parentNode.removeChild(holder);
        }
    }

    // A block cannot stand inside a paragraph or a run of text: the container is split at the
    // insertion point and the markup goes between the halves.
    function splitForBlocks(range) {
        let outer = null;
        for (let e = elementOf(range.startContainer); e && e !== body(); e = e.parentElement) {
            if (PHRASING_ONLY.has(e.localName)) outer = e;
            else break;
        }
        if (!outer || !outer.parentNode) return range;
        const tail = document.createRange();
        tail.setStart(range.startContainer, range.startOffset);
        tail.setEndAfter(outer);
        const rest = tail.extractContents();
        pruneEdge(outer, true);
        if (rest.firstChild && rest.firstChild.nodeType === 1) pruneEdge(rest.firstChild, false);
        const parent = outer.parentNode;
        const restFirst = rest.firstChild;
        parent.insertBefore(rest, outer.nextSibling);
        const at = document.createRange();
        at.setStartAfter(outer);
        at.collapse(true);
        if (isEmptyElement(outer)) {
            at.setStartBefore(outer);
            at.collapse(true);
            parent.removeChild(outer);
        }
        if (restFirst && restFirst.parentNode === parent && restFirst.nodeType === 1 &&
            isEmptyElement(restFirst))
            parent.removeChild(restFirst);
        return at;
    }

    function pasteInto(markup) {
        let range = selectionRange();
        if (!range || !document.documentElement.contains(range.commonAncestorContainer) ||
            range.commonAncestorContainer === document.documentElement ||
            closestIn(range.commonAncestorContainer, 'head')) {
            range = document.createRange();
            range.selectNodeContents(body());
            range.collapse(false);
        }
        range.deleteContents();
        pruneAround(range);
        const fragment = range.createContextualFragment(String(markup));
        const nodes = Array.from(fragment.childNodes);
        if (!nodes.length) return true;
        if (nodes.some(n => n.nodeType === 1 && FLOW_TAGS.has(n.localName)))
            range = splitForBlocks(range);
        range.insertNode(fragment);
        caretAtEnd(nodes[nodes.length - 1]);
        return true;
    }

    // ---- find ----------------------------------------------------------------------------

    function textNodes() {
        const nodes = [];
        const walker = document.createTreeWalker(body(), NodeFilter.SHOW_TEXT, {
            acceptNode: function (n) {
                const p = n.parentElement;
                if (p && p.closest('script,style,textarea,noscript,title'))
                    return NodeFilter.FILTER_REJECT;
                return NodeFilter.FILTER_ACCEPT;
            },
        });
        for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
        return nodes;
    }

    function isWordChar(ch) {
        return !!ch && /[\p{L}\p{N}_]/u.test(ch);
    }

    function find(options) {
        const wanted = String((options && options.text) || '');
        if (!wanted) return false;
        const matchCase = !!options.matchCase, wholeWord = !!options.wholeWord;
        const up = !!options.up;
        const nodes = textNodes();
        const starts = [];
        let text = '';
        for (const n of nodes) {
            starts.push(text.length);
            text += n.data;
        }
        let hay = text, needle = wanted;
        if (!matchCase) {
            const lowerHay = text.toLowerCase(), lowerNeedle = wanted.toLowerCase();
            if (lowerHay.length === text.length && lowerNeedle.length === wanted.length)
                hay = lowerHay, needle = lowerNeedle;
        }
        const offsetOf = function (container, offset) {
            const i = nodes.indexOf(container);
            if (i >= 0) return starts[i] + offset;
            // An element boundary: the text before it.
            const probe = document.createRange();
            probe.selectNodeContents(body());
            try {
                probe.setEnd(container, offset);
            } catch (e) {
                return 0;
            }
            let count = 0;
            for (let k = 0; k < nodes.length; ++k) {
                if (!probe.intersectsNode(nodes[k])) continue;
                count = starts[k] + nodes[k].data.length;
            }
            return count;
        };
        const r = selectionRange();
        let from = 0;
        if (r) from = up ? offsetOf(r.startContainer, r.startOffset)
                         : offsetOf(r.endContainer, r.endOffset);
        const matches = function (at) {
            if (at < 0) return false;
            if (!wholeWord) return true;
            return !isWordChar(text[at - 1]) && !isWordChar(text[at + wanted.length]);
        };
        const search = function (start, end) {
            // First (or, upwards, last) match starting in [start, end).
            if (!up) {
                for (let at = hay.indexOf(needle, start); at >= 0 && at < end;
                     at = hay.indexOf(needle, at + 1))
                    if (matches(at)) return at;
            } else {
                for (let at = hay.lastIndexOf(needle, end - 1); at >= start;
                     at = at > 0 ? hay.lastIndexOf(needle, at - 1) : -1)
                    if (matches(at)) return at;
            }
            return -1;
        };
        let at = up ? search(0, from) : search(from, hay.length);
        if (at < 0) at = search(0, hay.length); // wrap around
        if (at < 0) return false;
        const locate = function (index, atEnd) {
            let lo = 0, hi = starts.length - 1;
            while (lo < hi) {
                const mid = (lo + hi + 1) >> 1;
                if (starts[mid] < index || (!atEnd && starts[mid] === index)) lo = mid;
                else hi = mid - 1;
            }
            return [nodes[lo], index - starts[lo]];
        };
        const found = document.createRange();
        const a = locate(at, false), b = locate(at + wanted.length, true);
        found.setStart(a[0], a[1]);
        found.setEnd(b[0], b[1]);
        select(found);
        const box = found.getBoundingClientRect();
        if (box.top < 0 || box.bottom > window.innerHeight)
            window.scrollBy(0, box.top - window.innerHeight / 2);
        reportDisplay();
        return true;
    }

    // ---- links, pictures, fonts ------------------------------------------------------------

    function hyperlink(address) {
        const href = String(address || '');
        const r = selectionRange();
        if (!r) return false;
        if (!href) return document.execCommand('unlink');
        const link = closestIn(r.commonAncestorContainer, 'a[href]');
        if (link && r.collapsed) {
            link.setAttribute('href', href);
            return true;
        }
        if (r.collapsed)
            return pasteInto('<a href="' + escapeAttribute(href) + '">' + escapeText(href) + '</a>');
        return document.execCommand('createLink', false, href);
    }

    function image(input) {
        const source = typeof input === 'object' && input ? input.src : input;
        if (!source) return false;
        let markup = '<img src="' + escapeAttribute(source) + '"';
        if (input && input.alt) markup += ' alt="' + escapeAttribute(input.alt) + '"';
        return pasteInto(markup + '>');
    }

    function font(input) {
        if (!input || typeof input !== 'object') return false;
        const r = selectionRange();
        if (!r) return false;
        let applied = false;
        if (input.face) applied = document.execCommand('fontName', false, input.face) || applied;
        if (input.size) applied = document.execCommand('fontSize', false, String(input.size)) || applied;
        if (input.color) applied = document.execCommand('foreColor', false, input.color) || applied;
        for (const [key, command] of [['bold', 'bold'], ['italic', 'italic'],
                                       ['underline', 'underline']]) {
            if (!(key in input)) continue;
            if (!!document.queryCommandState(command) !== !!input[key])
                applied = document.execCommand(command) || applied;
        }
        return applied;
    }

    // ---- detail marks ------------------------------------------------------------------------
    // A constructed style sheet: the page shows it, the document never holds it.

    const DETAILS_CSS = `
        table, td, th { outline: 1px dotted #808080; outline-offset: -1px; }
        td:empty, th:empty { min-width: 12px; height: 12px; }
        div, form, span { outline: 1px dotted #a0a0c0; }
        p::after { content: "\\b6"; color: #7f7fbf; font: 10px sans-serif; }
        br::after { content: "\\21b5"; }
        a[name]::before, a[id]:not([href])::before { content: "\\2693"; color: #606060;
            font: 10px sans-serif; }
        script, style, noscript { display: inline-block !important; font: 10px monospace;
            color: #808080; background: #f0f0f0; border: 1px solid #c0c0c0;
            max-width: 24px; max-height: 12px; overflow: hidden; white-space: pre; }
        script::before { content: "S"; } style::before { content: "C"; }
        noscript::before { content: "N"; }
        input[type=hidden] { display: inline-block !important; width: 10px; height: 10px;
            border: 1px dashed #808080; }
        marquee { outline: 1px dashed #a0a0a0; }
    `;

    function details(show) {
        try {
            if (!detailsSheet) {
                detailsSheet = new CSSStyleSheet();
                detailsSheet.replaceSync(DETAILS_CSS);
            }
            const others = Array.from(document.adoptedStyleSheets).filter(s => s !== detailsSheet);
            document.adoptedStyleSheets = show ? others.concat([detailsSheet]) : others;
            return true;
        } catch (e) {
            return false;
        }
    }

    // Always on while editing, never in the document: an empty cell keeps room for the caret,
    // so a row or column just inserted can be clicked into.
    const EDITING_CSS = `td:empty, th:empty { height: 1em; min-width: 1em; }`;

    function editingSheet() {
        try {
            const sheet = new CSSStyleSheet();
            sheet.replaceSync(EDITING_CSS);
            document.adoptedStyleSheets = Array.from(document.adoptedStyleSheets).concat([sheet]);
        } catch (e) {
            // Without it empty cells are only harder to click.
        }
    }

    // ---- state ---------------------------------------------------------------------------

    function formatState(command) {
        if (!hasSelection()) return DISABLED;
        if (document.queryCommandState(command)) return LATCHED;
        if (document.queryCommandIndeterm(command)) return NINCHED;
        return ENABLED;
    }

    function status(command) {
        const has = hasSelection();
        const r = has ? selectionRange() : null;
        switch (command) {
        case C.BOLD: return formatState('bold');
        case C.ITALIC: return formatState('italic');
        case C.UNDERLINE: return formatState('underline');
        case C.JUSTIFYLEFT: return formatState('justifyLeft');
        case C.JUSTIFYCENTER: return formatState('justifyCenter');
        case C.JUSTIFYRIGHT: return formatState('justifyRight');
        case C.ORDERLIST: return formatState('insertOrderedList');
        case C.UNORDERLIST: return formatState('insertUnorderedList');
        case C.CUT:
        case C.COPY:
            return has && !r.collapsed ? ENABLED : DISABLED;
        case C.DELETE:
        case C.PASTE:
            return has ? ENABLED : DISABLED;
        case C.UNDO: return done.length || (step && step.records.length) || collectPending()
            ? ENABLED : DISABLED;
        case C.REDO: return undone.length ? ENABLED : DISABLED;
        case C.SELECTALL:
        case C.FINDTEXT:
        case C.GETBLOCKFMTNAMES:
            return ENABLED;
        case C.INSERTTABLE:
            if (!has) return DISABLED;
            return mergeArea(selectedCells()) ? DISABLED : ENABLED;
        case C.INSERTROW:
        case C.DELETEROWS:
        case C.INSERTCOL:
        case C.DELETECOLS:
        case C.INSERTCELL:
        case C.SPLITCELL:
            return has && cellOf(r.startContainer) ? ENABLED : DISABLED;
        case C.MERGECELLS:
            return has && mergeArea(selectedCells()) ? ENABLED : DISABLED;
        case C.GETBLOCKFMT:
            return has ? (blockFormat() === '' ? NINCHED : ENABLED) : DISABLED;
        case C.FONT: case C.HYPERLINK: case C.IMAGE: case C.INDENT: case C.OUTDENT:
        case C.SETBLOCKFMT: case C.SETFONTNAME: case C.SETFONTSIZE: case C.SETFORECOLOR:
        case C.GETFONTNAME: case C.GETFONTSIZE: case C.GETFORECOLOR:
            return has ? ENABLED : DISABLED;
        default:
            return NOTSUPPORTED;
        }
    }

    function collectPending() {
        collect();
        return !!(step && step.records.length);
    }

    function value(command) {
        switch (command) {
        case C.GETBLOCKFMT: return blockFormat();
        case C.GETFONTNAME: return unquote(document.queryCommandValue('fontName'));
        case C.GETFONTSIZE: {
            const size = parseInt(document.queryCommandValue('fontSize'), 10);
            return isNaN(size) ? 0 : size;
        }
        case C.GETFORECOLOR: return htmlColour(document.queryCommandValue('foreColor'));
        case C.GETBLOCKFMTNAMES: return BLOCK_FORMATS.map(f => f[0]);
        case C.HYPERLINK: {
            // The address of the link at the selection, for the link dialog to start from.
            const r = selectionRange();
            const link = r ? closestIn(r.commonAncestorContainer, 'a[href]') : null;
            return link ? link.getAttribute('href') : '';
        }
        default: return '';
        }
    }

    // ---- serialising ---------------------------------------------------------------------

    function doctypeOf(node) {
        let text = '<!DOCTYPE ' + node.name;
        if (node.publicId) text += ' PUBLIC "' + node.publicId + '"';
        if (node.systemId) text += (node.publicId ? '' : ' SYSTEM') + ' "' + node.systemId + '"';
        return text + '>';
    }

    function serialise() {
        const parts = [];
        for (const node of Array.from(document.childNodes)) {
            if (node.nodeType === Node.DOCUMENT_TYPE_NODE) {
                parts.push(doctypeText || doctypeOf(node));
            } else if (node.nodeType === Node.COMMENT_NODE) {
                parts.push(serverTags.has(node) ? '<' + node.data + '>'
                                                : '<!--' + node.data + '-->');
            } else if (node.nodeType === Node.ELEMENT_NODE) {
                parts.push(serialiseElement(node));
            }
        }
        return parts.join('\n');
    }

    // The engine's markup, with the server tags it turned into comments written back as tags, and
    // "<" and ">" in attribute values written as the entities a page writes them as (the engine
    // writes them raw, and a raw "<?" there reads as server code).
    function serialiseElement(element) {
        collect();
        const marks = [];
        if (hasServerTags) {
            const walker = document.createTreeWalker(element, NodeFilter.SHOW_COMMENT);
            for (let n = walker.nextNode(); n; n = walker.nextNode())
                if (serverTags.has(n)) marks.push(n);
        }
        const attributes = [];
        for (const e of [element, ...element.querySelectorAll('*')])
            for (const a of Array.from(e.attributes))
                if (/[<>]/.test(a.value)) attributes.push([a, a.value]);
        if (!marks.length && !attributes.length) return element.outerHTML;
        // Each is swapped for a unique placeholder for the time of serialising.
        const saved = marks.map(n => n.data);
        const key = 'korvel-' + Math.random().toString(36).slice(2);
        marks.forEach((n, i) => { n.data = key + 'server' + i; });
        attributes.forEach(([a, value]) => {
            a.value = value.split('<').join(key + 'lt').split('>').join(key + 'gt');
        });
        let html = element.outerHTML;
        marks.forEach((n, i) => { n.data = saved[i]; });
        attributes.forEach(([a, value]) => { a.value = value; });
        if (observer) observer.takeRecords();
        html = html.split(key + 'lt').join('&lt;').split(key + 'gt').join('&gt;');
        marks.forEach((n, i) => {
            html = html.replace('<!--' + key + 'server' + i + '-->', '<' + saved[i] + '>');
        });
        return html;
    }

    let hasServerTags = false;

    // ---- entry points --------------------------------------------------------------------

    const K = {};

    K.init = function (doctype, serverTagTexts, showDetails) {
        doctypeText = String(doctype || '').replace(/\r\n?/g, '\n');
        const wanted = new Set((serverTagTexts || []).map(t => String(t).replace(/\r\n?/g, '\n')));
        if (wanted.size) {
            const walker = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
            for (let n = walker.nextNode(); n; n = walker.nextNode())
                if (wanted.has('<' + n.data + '>')) {
                    serverTags.add(n);
                    hasServerTags = true;
                }
        }
        document.designMode = 'on';
        try {
            document.execCommand('styleWithCSS', false, false);
        } catch (e) {
        }
        initialHtml = serialise();
        observer = new MutationObserver(addRecords);
        observer.observe(document, {
            subtree: true, childList: true, attributes: true, characterData: true,
            attributeOldValue: true, characterDataOldValue: true,
        });
        editingSheet();
        if (showDetails) details(true);
        if (!selectionRange()) {
            // The caret starts at the top, so that the first command has a place to act on.
            const r = document.createRange();
            r.setStart(body(), 0);
            r.collapse(true);
            select(r);
        }
        ready = true;
        return true;
    };

    K.exec = function (command, input) {
        switch (command) {
        case C.UNDO: return undo();
        case C.REDO: return redo();
        case C.SELECTALL: {
            const r = document.createRange();
            r.selectNodeContents(body());
            select(r);
            reportDisplay();
            return true;
        }
        case C.FINDTEXT: return find(input);
        case C.GETBLOCKFMT: case C.GETFONTNAME: case C.GETFONTSIZE: case C.GETFORECOLOR:
        case C.GETBLOCKFMTNAMES:
            return status(command) >= ENABLED ? value(command) : false;
        }
        if (!hasSelection()) return false;
        const simple = {
            [C.BOLD]: 'bold', [C.ITALIC]: 'italic', [C.UNDERLINE]: 'underline',
            [C.JUSTIFYLEFT]: 'justifyLeft', [C.JUSTIFYCENTER]: 'justifyCenter',
            [C.JUSTIFYRIGHT]: 'justifyRight', [C.INDENT]: 'indent', [C.OUTDENT]: 'outdent',
            [C.ORDERLIST]: 'insertOrderedList', [C.UNORDERLIST]: 'insertUnorderedList',
        };
        if (command === C.ORDERLIST || command === C.UNORDERLIST) {
            return edit('command', () => {
                const applied = document.execCommand(simple[command]);
                liftListsOutOfParagraphs();
                return applied;
            });
        }
        if (simple[command]) return edit('command', () => document.execCommand(simple[command]));
        switch (command) {
        case C.DELETE:
            return edit('delete', () => document.execCommand(
                selectionRange().collapsed ? 'forwardDelete' : 'delete'));
        case C.SETFONTNAME:
            if (!input) return false;
            return edit('command', () => document.execCommand('fontName', false, String(input)));
        case C.SETFONTSIZE: {
            const size = parseInt(input, 10);
            if (!(size >= 1 && size <= 7)) return false;
            return edit('command', () => document.execCommand('fontSize', false, String(size)));
        }
        case C.SETFORECOLOR: {
            const colour = htmlColour(input);
            if (!colour) return false;
            return edit('command', () => document.execCommand('foreColor', false, colour));
        }
        case C.SETBLOCKFMT: return edit('command', () => setBlockFormat(String(input || '')));
        case C.INSERTROW: return edit('table', insertRow);
        case C.DELETEROWS: return edit('table', deleteRows);
        case C.INSERTCOL: return edit('table', insertColumn);
        case C.DELETECOLS: return edit('table', deleteColumns);
        case C.INSERTCELL: return edit('table', insertCell);
        case C.SPLITCELL: return edit('table', splitCell);
        case C.MERGECELLS: return edit('table', mergeCells);
        case C.INSERTTABLE: return edit('table', () => insertTable(input));
        case C.HYPERLINK: return edit('link', () => hyperlink(input));
        case C.IMAGE: return edit('image', () => image(input));
        case C.FONT: return edit('font', () => font(input));
        default: return false;
        }
    };

    K.state = function (statusOf, valueOf) {
        const statuses = {};
        for (const command of statusOf || []) statuses[String(command)] = status(command);
        const values = {};
        for (const command of valueOf || []) {
            const s = String(command) in statuses ? statuses[String(command)] : status(command);
            if (s >= ENABLED) values[String(command)] = value(command);
        }
        return { status: statuses, value: values };
    };

    K.paste = function (markup) {
        return edit('paste', () => pasteInto(markup));
    };

    K.html = function () {
        collect();
        const html = serialise();
        const edited = (done.length > 0 || !!(step && step.records.length)) &&
            html !== initialHtml;
        return { html: html, edited: edited };
    };

    K.details = details;

    window.korvel = K;
    connectBridge();
    watchInput();
})();
