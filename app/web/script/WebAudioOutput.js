// The page's side of app/web/WebAudioOutput.cpp: the functions it calls.
mergeInto(LibraryManager.library, {
  // The context is made at once (suspended where the browser wants a gesture first) and
  // resumed by the first touch, click or key.
  restaurant_audio_open: function() {
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    var context = new AudioContextType({latencyHint: 'interactive'});
    Module.restaurantAudio = {context: context, next: 0};
    var resume = function() {
      if (context.state !== 'running') context.resume();
    };
    ['pointerdown', 'touchend', 'keydown'].forEach(function(type) {
      document.addEventListener(type, resume, {capture: true, passive: true});
    });
    return context.sampleRate;
  },

  // Seconds of sound that the page wants now to stay `lead` ahead; -1 while audio is
  // suspended.
  restaurant_audio_wanted: function(lead) {
    var audio = Module.restaurantAudio;
    if (audio.context.state !== 'running') return -1;
    var now = audio.context.currentTime;
    if (audio.next < now) audio.next = now;
    return Math.max(0, now + lead - audio.next);
  },

  restaurant_audio_queue: function(samples, count) {
    var audio = Module.restaurantAudio;
    var buffer = audio.context.createBuffer(1, count, audio.context.sampleRate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.context.destination);
    source.start(audio.next);
    audio.next += count / audio.context.sampleRate;
  }
});
