// The web player's page: fonts, the save folder in the browser's storage, the canvas and its
// input, Web Audio, and the test hook. The game itself is tebrun-web.js/.wasm (app/tebrun-web).
'use strict';

(function () {
  const files = window.tebrunFiles || {};
  const canvas = document.getElementById('canvas');
  const entry = document.getElementById('entry');
  const note = document.getElementById('note');
  const loading = document.getElementById('loading');
  const openedAt = performance.now();
  window.tebrunCanvas = canvas;

  const query = new URLSearchParams(location.search);
  const lang = (function () {
    const asked = (query.get('lang') || '').toLowerCase();
    if (asked === 'tr' || asked === 'en' || asked === 'es') return asked;
    return (navigator.language || 'en').toLowerCase();
  })();
  const lang2 = lang.startsWith('tr') ? 'tr' : lang.startsWith('es') ? 'es' : 'en';
  const words = {
    tr: { failed: 'Tebrun başlatılamadı', hint: 'Sayfayı yenileyin; sorun sürerse başka bir tarayıcı deneyin.',
          storage: 'Bu tarayıcı depolamaya izin vermiyor: ilerlemeniz bu cihazda saklanmıyor.',
          quit: 'Oyundan çıktınız. Bu sekmeyi kapatabilirsiniz.' },
    en: { failed: 'Tebrun could not start', hint: 'Reload the page; if it happens again, try another browser.',
          storage: 'This browser refuses storage: progress is not kept on this device.',
          quit: 'You left the game. You can close this tab.' },
    es: { failed: 'Tebrun no pudo iniciarse', hint: 'Recarga la página; si vuelve a pasar, prueba otro navegador.',
          storage: 'Este navegador no permite almacenamiento: el progreso no se guarda en este dispositivo.',
          quit: 'Has salido del juego. Puedes cerrar esta pestaña.' },
  }[lang2];

  // [SECTION] failure screen -----------------------------------------------------------------
  let failedAlready = false;
  function failed(why) {
    if (failedAlready) return;
    failedAlready = true;
    console.error('tebrun: failed: ' + why);
    document.getElementById('error-title').textContent = words.failed;
    document.getElementById('error-text').textContent = String(why);
    document.getElementById('error-hint').textContent = words.hint;
    document.getElementById('error').hidden = false;
    loading.hidden = true;
    canvas.hidden = true;
    window.tebrun.failed = String(why);
  }
  window.addEventListener('error', (e) => { if (!window.tebrun.ready) failed(e.message || 'script error'); });
  if (typeof WebAssembly !== 'object') {
    failed('this browser cannot run WebAssembly');
    return;
  }

  // [SECTION] drawing helpers the game's canvas backend calls ----------------------------------
  window.tebrunColor = function (v) {
    v = v >>> 0;
    return 'rgba(' + (v >>> 24) + ',' + ((v >>> 16) & 255) + ',' + ((v >>> 8) & 255) + ',' + (v & 255) / 255 + ')';
  };
  window.tebrunRoundPath = function (g, x, y, w, h, r) {
    r = Math.max(0, Math.min(r, w / 2, h / 2));
    g.moveTo(x + r, y);
    g.arcTo(x + w, y, x + w, y + h, r);
    g.arcTo(x + w, y + h, x, y + h, r);
    g.arcTo(x, y + h, x, y, r);
    g.arcTo(x, y, x + w, y, r);
    g.closePath();
  };

  // The canvas fills the window at the screen's own pixel density; the game maps its portrait
  // board into it with the aspect kept.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  window.addEventListener('resize', fit);
  fit();

  // [SECTION] storage --------------------------------------------------------------------------
  // /tebrun lives in IndexedDB: data/ holds the save files, config/ the key of protected values.
  let storageKept = true;
  let syncing = false, syncAgain = false;
  function syncStorage() {
    if (!storageKept) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('tebrun: saving to the browser storage failed: ' + err);
      if (syncAgain) {
        syncAgain = false;
        syncStorage();
      }
    });
  }
  function showNote(text) {
    note.textContent = text;
    note.hidden = false;
  }
  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir('/tebrun');
    const refuse = (why) => {
      storageKept = false;
      console.warn('tebrun: no browser storage (' + why + '): progress is not kept on this device');
      showNote(words.storage);
    };
    const folders = () => {
      for (const d of ['/tebrun/data', '/tebrun/config']) {
        try { FS.mkdir(d); } catch (e) { /* already there */ }
      }
    };
    let idb = null;
    try { idb = window.indexedDB; } catch (e) { idb = null; }
    if (!idb) {
      refuse('no IndexedDB');
      folders();
      return;
    }
    FS.mount(Module.IDBFS, {}, '/tebrun');
    Module.addRunDependency('tebrun-storage');
    FS.syncfs(true, (err) => {
      if (err) refuse(err);
      folders();
      Module.removeRunDependency('tebrun-storage');
    });
  }

  // [SECTION] sound ----------------------------------------------------------------------------
  // Browsers start audio only after a gesture: the context is made on the first one and the
  // clips are decoded from the game's files then.
  const sound = {
    ctx: null, buffers: {}, voices: new Map(), next: 1, decoding: false,
    wake() {
      if (this.ctx) {
        if (this.ctx.state === 'suspended' && !this.held) this.ctx.resume();
        return;
      }
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx || !window.Module || !Module.FS) return;
      try { this.ctx = new Ctx(); } catch (e) { return; }
      let names = [];
      try { names = Module.FS.readdir('/assets/sounds').filter((n) => n.endsWith('.wav')); } catch (e) { names = []; }
      for (const n of names) {
        const bytes = Module.FS.readFile('/assets/sounds/' + n);
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        this.ctx.decodeAudioData(copy).then((b) => { this.buffers[n.slice(0, -4)] = b; },
          () => console.warn('tebrun: cannot decode sound ' + n));
      }
    },
    ready() { return !!this.ctx; },
    play(clip, loop, volume) {
      const b = this.buffers[clip];
      if (!this.ctx || !b) return -1;
      const src = this.ctx.createBufferSource();
      src.buffer = b;
      src.loop = loop;
      const gain = this.ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain).connect(this.ctx.destination);
      const id = this.next++;
      const v = { src, gain, ended: false };
      src.onended = () => { v.ended = true; this.voices.delete(id); };
      this.voices.set(id, v);
      src.start();
      return id;
    },
    volume(id, volume) { const v = this.voices.get(id); if (v) v.gain.gain.value = volume; },
    stop(id) {
      const v = this.voices.get(id);
      if (!v) return;
      this.voices.delete(id);
      try { v.src.stop(); } catch (e) { /* already stopped */ }
    },
    playing(id) { return this.voices.has(id); },
    held: false,
    pause(p) {
      this.held = p;
      if (!this.ctx) return;
      if (p) this.ctx.suspend(); else this.ctx.resume();
    },
  };
  window.tebrunSound = sound;

  // [SECTION] input ----------------------------------------------------------------------------
  let started = false;
  function call(name, types, args) { return Module.ccall(name, types[0], types.slice(1), args); }
  function toCanvas(e) {
    const r = canvas.getBoundingClientRect();
    const sx = canvas.width / Math.max(1, r.width), sy = canvas.height / Math.max(1, r.height);
    return [Math.round((e.clientX - r.left) * sx), Math.round((e.clientY - r.top) * sy)];
  }
  let primary = null;  // the one pointer that plays; a second finger is ignored
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    sound.wake();
    if (!started || primary !== null) return;
    primary = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
    const [x, y] = toCanvas(e);
    call('tebrun_pointer', [null, 'number', 'number', 'number'], [0, x, y]);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!started || (primary !== null && e.pointerId !== primary)) return;
    const [x, y] = toCanvas(e);
    call('tebrun_pointer', [null, 'number', 'number', 'number'], [1, x, y]);
  });
  function up(e) {
    if (!started || e.pointerId !== primary) return;
    primary = null;
    const [x, y] = toCanvas(e);
    // A cancelled touch (the browser took it over) is released off every widget: no click.
    if (e.type === 'pointercancel') call('tebrun_pointer', [null, 'number', 'number', 'number'], [2, -100000, -100000]);
    else call('tebrun_pointer', [null, 'number', 'number', 'number'], [2, x, y]);
  }
  canvas.addEventListener('pointerup', up);
  canvas.addEventListener('pointercancel', up);
  canvas.addEventListener('pointerleave', (e) => {
    if (started && e.pointerType === 'mouse') call('tebrun_pointer', [null, 'number', 'number', 'number'], [3, 0, 0]);
  });
  // No page scroll, zoom or context menu while playing.
  for (const ev of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu'])
    canvas.addEventListener(ev, (e) => e.preventDefault(), { passive: false });

  // Typing goes through a hidden text field, so phones show their keyboard for the game's forms.
  let editing = false;
  function textEntry(on) {
    editing = on;
    if (on) {
      entry.value = '';
      entry.focus({ preventScroll: true });
    } else {
      entry.blur();
      canvas.focus({ preventScroll: true });
    }
  }
  entry.addEventListener('input', () => {
    if (!started || !entry.value) return;
    call('tebrun_typed', [null, 'string'], [entry.value]);
    entry.value = '';
  });
  entry.addEventListener('blur', () => {
    // A tap outside the canvas (the phone's keyboard closing) keeps the edit; the game commits
    // it on Enter or a press elsewhere on the board.
    if (editing) setTimeout(() => { if (editing) entry.focus({ preventScroll: true }); }, 0);
  });

  // The key names of the game's keyboard play: 1-6 numbers, 7-9 and 0 results, + - * / the
  // operations, Backspace, Enter, Escape, Undo (U or Ctrl+Z), H a hint.
  function keyName(e) {
    const k = e.key;
    if ((e.ctrlKey || e.metaKey) && (k === 'z' || k === 'Z')) return 'Undo';
    if (e.ctrlKey || e.metaKey || e.altKey) return '';
    if (/^[0-9]$/.test(k)) return k;
    if (k === '+' || k === '-' || k === '/' || k === '*') return k;
    if (k === 'x' || k === 'X') return '*';
    if (k === 'Backspace' || k === 'Enter' || k === 'Escape' || k === 'Tab') return k;
    if (k === 'u' || k === 'U') return 'Undo';
    if (k === 'h' || k === 'H') return 'H';
    return '';
  }
  window.addEventListener('keydown', (e) => {
    sound.wake();
    if (!started) return;
    if (editing) {
      if (e.key === 'Backspace' || e.key === 'Enter' || e.key === 'Escape' || e.key === 'Tab') {
        e.preventDefault();
        call('tebrun_key', ['number', 'string'], [e.key]);
      } else if ((e.ctrlKey || e.metaKey) && (e.key === 'v' || e.key === 'V') && navigator.clipboard &&
                 navigator.clipboard.readText) {
        e.preventDefault();
        navigator.clipboard.readText().then((t) => call('tebrun_typed', [null, 'string'], [t]), () => {});
      }
      return;
    }
    if (e.repeat) return;
    const name = keyName(e);
    if (name && call('tebrun_key', ['number', 'string'], [name])) e.preventDefault();
  });

  document.addEventListener('visibilitychange', () => {
    if (started) call('tebrun_hidden', [null, 'number'], [document.hidden ? 1 : 0]);
    if (!document.hidden) sound.wake();
  });
  window.addEventListener('pagehide', () => { if (started) call('tebrun_closing', [null], []); });

  // [SECTION] what the game asks of the page ---------------------------------------------------
  window.tebrunPage = {
    language: () => lang,
    // The game service of the page's own host.
    serverUrl: () => (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws',
    storageKept: () => storageKept,
    syncStorage,
    textEntry,
    copy(text) {
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(text).catch((e) => console.warn('tebrun: clipboard refused: ' + e));
      else console.warn('tebrun: no clipboard on this page');
    },
    started() {
      loading.hidden = true;
      window.tebrun.ready = true;
      window.tebrun.startMs = performance.now() - openedAt;
      console.log('tebrun: start panel up (' + Math.round(window.tebrun.startMs) + ' ms after the page opened)');
    },
    quit() { showNote(words.quit); },
    failed,
  };

  // [SECTION] the test hook --------------------------------------------------------------------
  // window.tebrun, for the browser tests and for looking around in the console:
  //   ready            true once the start panel has been drawn (the page logs "start panel up")
  //   rect(path)       {x, y, w, h} of the object as last drawn, in CSS pixels of the page, or
  //                    null when it is missing, hidden or not drawn
  //   text(path)       the text the object shows (its label, its field, or its first label
  //                    below), or null
  //   active(path)     true / false (active in the hierarchy), or null when there is no object
  //   dump()           every object, one line each: path, active flag, texts and values
  //   screen()         the name of the screen on show
  //   labelFaults()    the label check's lines for the frame on show (text that does not fit its
  //                    rectangle or meets a neighbour's); [] when every label fits
  //   figures()        {frames, painted, frameMsMean}: frames run, frames painted, mean script
  //                    time of a frame in ms; startMs: page open to the start panel
  // A path is an object path ("çdPanel/kolay") or a bare name only one object has, as in the
  // desktop player's scripts; look-ups see inactive objects too.
  window.tebrun = {
    ready: false,
    rect(path) {
      if (!started) return null;
      const s = call('tebrun_rect', ['string', 'string'], [String(path)]);
      if (!s) return null;
      const [x, y, w, h] = s.split(' ').map(Number);
      const r = canvas.getBoundingClientRect();
      const kx = r.width / canvas.width, ky = r.height / canvas.height;
      return { x: r.left + x * kx, y: r.top + y * ky, w: w * kx, h: h * ky };
    },
    text(path) { return started ? JSON.parse(call('tebrun_text', ['string', 'string'], [String(path)])) : null; },
    active(path) {
      if (!started) return null;
      const a = call('tebrun_active', ['number', 'string'], [String(path)]);
      return a < 0 ? null : a === 1;
    },
    dump() { return started ? call('tebrun_dump', ['string'], []) : ''; },
    screen() { return started ? call('tebrun_screen', ['string'], []) : ''; },
    labelFaults() { return started ? JSON.parse(call('tebrun_label_faults', ['string'], [])) : []; },
    figures() { return started ? JSON.parse(call('tebrun_figures', ['string'], [])) : {}; },
  };

  // [SECTION] start ----------------------------------------------------------------------------
  window.Module = {
    canvas,
    locateFile: (path) => files[path] || path,
    preRun: [mountStorage],
    onRuntimeInitialized() { started = true; },
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    onAbort: (what) => failed('the game stopped: ' + what),
  };

  // The game measures its labels with these fonts, so they are in place before the first frame.
  const fonts = [
    new FontFace('DejaVu Sans', 'url(fonts/DejaVuSans.ttf)', { weight: '400' }),
    new FontFace('DejaVu Sans', 'url(fonts/DejaVuSans-Bold.ttf)', { weight: '700' }),
  ];
  Promise.all(fonts.map((f) => f.load())).then((loaded) => {
    for (const f of loaded) document.fonts.add(f);
    const script = document.createElement('script');
    script.src = files['tebrun-web.js'];
    script.onerror = () => failed('cannot load ' + files['tebrun-web.js']);
    document.body.appendChild(script);
  }, (e) => failed('cannot load the fonts: ' + e));
})();
