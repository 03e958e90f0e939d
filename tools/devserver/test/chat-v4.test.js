'use strict';

require('./chat-suite').chatSuite('v4');
